/*
 * Fills a message window as it becomes active, then lets each frame hold it, fade it and finally
 * deactivate it; the friend tip reuses that cycle and replaces only the text.
 */
#include "app/ui_kit/panels/friend_popup_window.h"

#include <algorithm>
#include <utility>

#include "core/helpers/language_utils.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "online/social/friends_state.h"

namespace qv {

void FriendPopupWindowController::OnEnable() {
    if (ui::Text* text = ui::PartAt<ui::Text>(GetNode(), "Text")) text->SetText(Message());
    // An earlier showing leaves the alpha lowered by its fade, so it is restored here.
    GetNode().GetOrAddComponent<ui::CanvasGroup>().SetAlpha(1);
    shownAt_ = Clock::UnscaledTime();
}

void FriendPopupWindowController::Update() {
    // Negative while the message is held; 2.25 s after activation it is 0.25, which gives an alpha
    // of 0.5.
    const double fading = Clock::UnscaledTime() - shownAt_ - kShownSeconds;
    if (fading <= 0) return;
    if (fading >= kFadeSeconds) {
        GetNode().SetActive(false);
        return;
    }
    GetNode().GetOrAddComponent<ui::CanvasGroup>().SetAlpha(static_cast<float>(1 - fading / kFadeSeconds));
}

std::string ImTipsController::Message() const {
    // The cause is the minor limit's once: a friend removed later in another game is told as such.
    const bool minor = std::exchange(FriendsState::Get().ShowIMTipsCause, 0) == 1;
    return LanguageUtils::GetLanguage(minor ? kMinorLimitText : kFriendRemovedText);
}

}  // namespace qv
