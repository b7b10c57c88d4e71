#include "app/ui_kit/panels/load_local_ui_service.h"
#include "core/helpers/language_utils.h"
#include "engine/ui/text.h"
#include "social/friends.h"
#include "social/friends_state.h"
#include "ui_kit_test.h"

namespace qv {
namespace {

namespace Local = LoadLocalUIService;

class FriendApplyPanels : public UiKitTest {
protected:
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
    EXPECT_THAT(text, testing::HasSubstr("ann"));
    EXPECT_NE(text, "ann");
    Node* tip = Local::Slot("newFriendApply");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsActiveInHierarchy());
    EXPECT_EQ(TextOf(tip), text);
    EXPECT_EQ(state.AddMsgStr, text);

    EXPECT_EQ(Local::Slot("newFriendApplyWindow"), nullptr);
    test::StepSeconds(1.1);
    Node* window = Local::Slot("newFriendApplyWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsActiveInHierarchy());
    EXPECT_EQ(TextOf(window), text);

    FriendPanelHooks::Get().setApplyWindowVisible.Emit(false);
    EXPECT_FALSE(window->IsActiveSelf());
    // Nothing new has come: the next frames open nothing again.
    tip->SetActive(false);
    IMCallBackService::Update();
    EXPECT_FALSE(tip->IsActiveSelf());
}

}  // namespace
}  // namespace qv
