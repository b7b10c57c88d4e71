/*
 * Ties a friend request's tip or window to the shared list of waiting applications. Activation
 * only raises a flag; the next update picks the last applicant and sets up the buttons. Later
 * updates hide the node once that applicant leaves the list or the time runs out, while a button
 * sends the answer for the applicant remembered.
 */
#include "app/ui_kit/panels/friend_request_notice.h"

#include <algorithm>
#include <utility>

#include "app/ui_kit/panels/load_local_ui_service.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"

namespace qv {
namespace {

constexpr int32_t kAgree = 1;
constexpr int32_t kRefuse = 0;

// An empty id never counts as waiting, so an empty string can stand for nobody.
bool IsWaiting(const std::string& applicant) {
    const auto& waiting = FriendsState::Get().IMFriendApplyList;
    return !applicant.empty() &&
           std::ranges::any_of(waiting, [&](const auto& item) { return item.IMUserId == applicant; });
}

}  // namespace

void FriendRequestNotice::Start() {
    for (const auto& [name, status] : {std::pair{"Buttons/Accept", kAgree}, std::pair{"Buttons/Refuse", kRefuse}}) {
        if (auto* button = ui::PartAt<ui::Button>(GetNode(), name)) {
            listening_.push_back(button->onClick.Connect([this, status] { Answer(status); }));
        }
    }
}

void FriendRequestNotice::OnEnable() {
    fresh_ = true;
}

void FriendRequestNotice::Show() {
    applicant_ = FriendsState::Get().LastApplyInfo.IMUserId;
    // A last request that is no longer waiting names nobody, which hides the buttons below.
    if (!IsWaiting(applicant_)) applicant_.clear();
    shownAt_ = Clock::UnscaledTime();
    // The window says what the tip said, and more: one of them is enough.
    if (Node* tip = isWindow ? LoadLocalUIService::Slot("newFriendApply") : nullptr) tip->SetActive(false);
    if (Node* buttons = GetNode().Find("Buttons")) buttons->SetActive(!applicant_.empty());
}

void FriendRequestNotice::Update() {
    // On the first frame, once the template's fields are all set.
    if (std::exchange(fresh_, false)) Show();
    const bool answered = !applicant_.empty() && !IsWaiting(applicant_);
    const bool over = !isWindow && Clock::UnscaledTime() - shownAt_ >= kTipSeconds;
    // A window with a waiting applicant has no time limit; one with nobody to answer leaves after
    // 5 seconds, as a tip does.
    const bool unanswerable = isWindow && applicant_.empty() && Clock::UnscaledTime() - shownAt_ >= kTipSeconds;
    if (answered || over || unanswerable) GetNode().SetActive(false);
}

void FriendRequestNotice::Answer(int32_t status) {
    if (applicant_.empty()) return;
    ScriptApiHelper::FriendAgreed(applicant_, status);
    // The lists follow the service's answer; the notice goes at once.
    GetNode().SetActive(false);
}

}  // namespace qv
