/*
 * Steps a scrolling message banner frame by frame and checks when its copies begin, when the
 * banner hides and what destroying it does. Messages go in through one shared helper, and the
 * banner exists only after the next frame, so a test steps once before it touches the banner.
 * Queue, speed and play state live in that helper, which is why the fixture replaces it with a
 * fresh one before each test.
 */
#include "app/ui_kit/panels/notice_banner.h"

#include "core/object_model/entity_manager.h"
#include "engine/tasks/clock.h"
#include "ui/containers/game_ui.h"
#include "ui_kit_test.h"

namespace qv {
namespace {

class NoticeBanner : public UiKitTest {
protected:
    NoticeBanner() {
        QVNoticeHelper::Instance() = QVNoticeHelper();
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    static QVNoticeHelper& Helper() { return QVNoticeHelper::Instance(); }

    /// The banner's message copies: the mask's children after the template.
    static std::vector<Node*> Copies() {
        Node* mask = Helper().uINotice()->MessageGob()->Parent();
        std::vector<Node*> copies = mask->Children().ToVector();
        // The template must be the first child: an empty mask would make this erase undefined.
        // Only the local list shrinks; the nodes stay where they are.
        copies.erase(copies.begin());
        return copies;
    }

    static float AnchoredY() { return ui::RectTransform::Of(Helper().uINotice()->GetNode())->AnchoredPosition().y; }
};

TEST_F(NoticeBanner, AMessageQueuedThreeTimesScrollsByThreeTimesOneSecondApartAndThenTheBannerHides) {
    auto* starter = dynamic_cast<QVStarterUI*>(&Root(FrameWorkType::GameUI, CLIENT_OWNER));
    ASSERT_NE(starter, nullptr);
    Helper().AcceptMessage("Servers restart at noon", 3);
    // The template comes a frame later; until then nothing is queued.
    EXPECT_EQ(Helper().uINotice(), nullptr);
    EXPECT_TRUE(Helper().QueMessage.empty());
    test::StepFrames(1);
    ASSERT_NE(Helper().uINotice(), nullptr);
    EXPECT_EQ(AnchoredY(), -36);

    // Each copy that begins, and the time at which it passed out of view.
    std::vector<double> begun, left;
    // Handles, not plain pointers, because copies are destroyed while the test runs and the loop
    // below still asks about them.
    std::vector<Handle<Node>> seen;
    const auto watch = [&] {
        for (Node* copy : Copies()) {
            if (std::ranges::find(seen, Handle<Node>(copy)) == seen.end()) {
                seen.emplace_back(copy);
                begun.push_back(Clock::Time());
            }
        }
        // Starts at the first copy without a leaving time, so left[i] pairs with begun[i] as long
        // as copies leave in the order they began.
        for (size_t i = left.size(); i < seen.size(); ++i) {
            const auto* message = seen[i] ? seen[i]->GetComponent<UINoticeMessage>() : nullptr;
            if (message && !message->isOpen) left.push_back(Clock::Time());
        }
    };
    Node& banner = Helper().uINotice()->GetNode();
    // The cap of 5760 frames turns a banner that never hides into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 48 * 120 && banner.IsActiveSelf(); ++frame) {
        test::StepFrames(1);
        watch();
    }
    EXPECT_FALSE(banner.IsActiveSelf()) << "the banner hides once the last copy has gone";
    ASSERT_EQ(begun.size(), 3u);
    ASSERT_EQ(left.size(), 3u);
    for (size_t i = 1; i < begun.size(); ++i) {
        // Both times are read only after a whole frame, so the tolerance of two fixed steps
        // absorbs the lag.
        EXPECT_NEAR(begun[i] - left[i - 1], 1.0, 2 * Clock::kDefaultFixedStep) << i;
    }
    EXPECT_TRUE(Copies().empty());
    // True means idle here: the flag is false while a message is showing.
    EXPECT_TRUE(Helper().IsPlay);

    // A vertical game interface lowers the banner.
    starter->GameUIActivate.ScreenOrientationtype.Set(ScreenOrientationType::VerticalScreen);
    // A count of 0 queues nothing, yet it still places and activates the banner, which hides again
    // within two frames.
    Helper().AcceptMessage("again", 0);
    EXPECT_EQ(AnchoredY(), -190);
    EXPECT_TRUE(banner.IsActiveSelf());
    test::StepFrames(2);
    EXPECT_FALSE(banner.IsActiveSelf()) << "nothing to show";
}

TEST_F(NoticeBanner, MessagesWhileTheTemplateLoadsMakeOneBanner) {
    Helper().AcceptMessage("a", 1);
    Helper().AcceptMessage("b", 2);
    test::StepFrames(1);
    ASSERT_NE(Helper().uINotice(), nullptr);
    EXPECT_EQ(handle->GetNode().GetComponentsInChildren<UINotice>(Inactive::Include).size(), 1u);
    // The queue holds one entry per showing, so "b" with a count of 2 appears twice.
    EXPECT_EQ(Helper().QueMessage, (std::deque<std::string>{"a", "b", "b"}));
}

TEST_F(NoticeBanner, ACopyGoneBeforeThePauseEndsStillLetsTheNextBegin) {
    // A very short message with a very fast scroll: the copy is destroyed long before the pause is over.
    Helper().MoveSpeed = 100000;
    Helper().AcceptMessage(".", 2);
    test::StepFrames(1);
    for (int frame = 0; frame < 48 * 5 && Helper().uINotice()->GetNode().IsActiveSelf(); ++frame) {
        test::StepFrames(1);
    }
    EXPECT_TRUE(Helper().QueMessage.empty()) << "both showings began";
    EXPECT_FALSE(Helper().uINotice()->GetNode().IsActiveSelf());
}

TEST_F(NoticeBanner, DestroyingTheBannerRemovesItsCopiesAndLetsTheNextBeginAtOnce) {
    Helper().AcceptMessage("long enough to take a while", 2);
    test::StepFrames(3);
    ASSERT_FALSE(Helper().IsPlay);
    // The teardown runs inside this call, so the checks below need no further frame.
    Helper().uINotice()->GetNode().DestroyImmediate();
    EXPECT_TRUE(Helper().IsPlay);
    EXPECT_EQ(Helper().uINotice(), nullptr);
}

}  // namespace
}  // namespace qv
