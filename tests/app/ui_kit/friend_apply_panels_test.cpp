/*
 * Drives the friend-request notices by writing a request into the shared FriendsState, raising its
 * flag and calling IMCallBackService::Update, then letting time pass. The tip appears at once in
 * one slot and the window about a second later in another, where it takes the tip's place. Both
 * are read back through the slots of LoadLocalUIService.
 */
#include "app/ui_kit/panels/friend_request_notice.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/text.h"
#include "online/social/friends.h"
#include "online/social/friends_state.h"
#include "ui_kit_test.h"

namespace qv {
namespace {

namespace Local = LoadLocalUIService;

class FriendApplyPanels : public UiKitTest {
protected:
    // The state outlives the test, so a request left in it would reach the next one.
    ~FriendApplyPanels() override { FriendsState::Get() = {}; }

    static std::string TextOf(const Node* panel) { return panel->Find("Text")->GetComponent<ui::Text>()->GetText(); }
};

TEST_F(FriendApplyPanels, ANewRequestShowsItsTipAtOnceAndItsWindowASecondLater) {
    FriendsState& state = FriendsState::Get();
    state.LastApplyInfo = {.PlayerUid = "7", .IMUserId = "im7", .PlayerName = "ann"};
    state.NewApplyIsReadly = true;
    IMCallBackService::Update();
    EXPECT_FALSE(state.NewApplyIsReadly);

    const std::string text = LanguageUtils::GetLanguage(110450, "ann");
    // The name has to stand inside a longer sentence: neither dropped from it nor shown alone.
    EXPECT_THAT(text, testing::HasSubstr("ann"));
    EXPECT_NE(text, "ann");
    Node* tip = Local::Slot("newFriendApply");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsActiveInHierarchy());
    EXPECT_EQ(TextOf(tip), text);
    EXPECT_EQ(state.AddMsgStr, text);

    // The slot is still empty, so the window is made after the delay and not merely kept hidden.
    EXPECT_EQ(Local::Slot("newFriendApplyWindow"), nullptr);
    test::StepSeconds(1.1);
    Node* window = Local::Slot("newFriendApplyWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsActiveInHierarchy());
    EXPECT_EQ(TextOf(window), text);

    // The hook only hides the window, so the pointer stays good for the check.
    FriendPanelHooks::Get().setApplyWindowVisible.Emit(false);
    EXPECT_FALSE(window->IsActiveSelf());
    // Nothing new has come: the next frames open nothing again.
    tip->SetActive(false);
    IMCallBackService::Update();
    EXPECT_FALSE(tip->IsActiveSelf());
}

TEST_F(FriendApplyPanels, TheWindowReplacesTheTipAndBothLeaveOnceTheRequestIsAnswered) {
    FriendsState& state = FriendsState::Get();
    const auto arrives = [&](const std::string& id) {
        // The request also joins the list, because its leaving the list is what closes the window
        // further down. In the test above the list stays empty and the window shows all the same.
        state.IMFriendApplyList.push_back({.IMUserId = id, .PlayerName = id});
        state.LastApplyInfo = state.IMFriendApplyList.back();
        state.NewApplyIsReadly = true;
        IMCallBackService::Update();
        test::StepFrames(1);
    };
    arrives("ann");
    Node* tip = Local::Slot("newFriendApply");
    ASSERT_NE(tip, nullptr);
    test::StepSeconds(1.1);
    Node* window = Local::Slot("newFriendApplyWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsActiveInHierarchy());
    EXPECT_FALSE(tip->IsActiveSelf()) << "one notice says it";
    EXPECT_TRUE(window->Find("Buttons/Accept")->IsActiveInHierarchy());

    // Answered elsewhere, in the friends' panel: the application leaves the list, and the window with it.
    state.IMFriendApplyList.clear();
    test::StepFrames(1);
    EXPECT_FALSE(window->IsActiveSelf());

    // Answered on the window itself.
    arrives("bob");
    test::StepSeconds(1.1);
    ASSERT_TRUE(window->IsActiveInHierarchy());
    Click(*window->Find("Buttons/Refuse"));
    EXPECT_FALSE(window->IsActiveSelf());

    // A tip alone leaves after a while.
    arrives("carol");
    tip->SetActive(true);
    // Half a second is before the window's turn. The next wait starts from here, so the tip has
    // then had its full time and half a second more.
    test::StepSeconds(0.5);
    EXPECT_TRUE(tip->IsActiveSelf());
    test::StepSeconds(FriendRequestNotice::kTipSeconds);
    EXPECT_FALSE(tip->IsActiveSelf());
}

}  // namespace
}  // namespace qv
