/*
 * Drives the chat panel through injected clicks, keys and frames, and checks what the player would
 * see and what the game would hear. The fixture registers the panel's behaviour, shows the panel
 * and finds its input field; the tests then follow the keyboard focus, the log's size and
 * lifetime, and the notices for lines that cannot be sent. Injected input and layout changes take
 * effect as frames are stepped, so a check comes after a step. Screen size, language and the chat
 * manager are shared state, which the tests that change them put back at their end.
 */
#include "app/chat/chat_panel.h"

#include "online/social/im_manager.h"

#include <malloc.h>

#include "app/ui_kit/ui_kit_test.h"
#include "core/helpers/language_utils.h"
#include "engine/input/inject.h"
#include "engine/tasks/clock.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "world/input/input_service.h"

namespace qv {
namespace {

/// The panel's template knows its behaviour, which the chat's module registers in the program.
struct RegisteredPanel {
    RegisteredPanel() {
        ui::RegisterPrefabComponent("ChatPanel",
                                    [](Node& node, const ui::PrefabFields&) { node.AddComponent<ChatPanel>(); });
    }
};

// Registration is a base class because bases are built before members: showing the panel in the
// first member's initialiser already needs the component to be registered. A constructor body
// would run too late.
class ChatPanelTest : public UiKitTest, private RegisteredPanel {
protected:
    // Has to stay above the field, which is looked up inside this panel; members are initialised
    // in the order of their declaration.
    ChatPanel& panel = *ChatPanel::Show();
    Node& field = *panel.GetNode().Find("Say/Input");

    bool Typing() const { return InputService::Instance().IsInputFiledFocus; }

    /// The rectangle of an interface node on the screen.
    static Rect OnScreen(const Node& node) {
        // Steps a frame so that pending layout is applied before measuring. Each measurement
        // therefore moves the panel's time on a little.
        test::StepFrames(1);
        const Rect rect = ui::RectTransform::Of(node)->GetRect();
        // Transforms two opposite corners and takes their difference, so the canvas scale is part
        // of the size. A local rectangle from -50 to 50, scaled by 2 around x = 400, comes out as
        // x = 300 with a width of 200.
        const Vector3 low = node.TransformPoint({rect.x, rect.y, 0});
        const Vector3 high = node.TransformPoint({rect.Max().x, rect.Max().y, 0});
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
};

TEST_F(ChatPanelTest, TheFieldHoldsTheGamesKeysBackWhileItHasTheKeyboardAndGivesThemBackHoweverItLetsGo) {
    EXPECT_FALSE(Typing());
    Click(field);
    test::StepFrames(1);
    EXPECT_TRUE(Typing()) << "a bound key or the walk would hear what is typed";
    input::inject::Text("w");
    test::StepFrames(1);
    EXPECT_EQ(field.GetComponent<ui::InputField>()->GetText(), "w");

    // A point outside the field on the 1280 x 720 screen.
    test::ClickAt({1200, 700});
    test::StepFrames(1);
    EXPECT_FALSE(Typing()) << "clicked away";

    Click(field);
    test::StepFrames(1);
    ASSERT_TRUE(Typing());
    // Hiding the panel involves no click elsewhere, so the focus has to be given up by another
    // route than in the step before.
    panel.GetNode().SetActive(false);
    test::StepFrames(1);
    EXPECT_FALSE(Typing()) << "hidden while it had the keyboard";
}

TEST_F(ChatPanelTest, ReturnSendsALineAndTheFieldKeepsTheKeyboardForTheNext) {
    Click(field);
    input::inject::Text("hello");
    test::StepFrames(1);
    // The next line begins in the frame of the Return, as a quick typist's does.
    input::inject::Press(input::KeyCode::Return);
    // No frame is stepped between the Return and the next text, so both reach the field together.
    // Sending must neither swallow "again" nor add it to the first line.
    input::inject::Release(input::KeyCode::Return);
    input::inject::Text("again");
    test::StepFrames(2);
    EXPECT_EQ(panel.Lines().size(), 1u) << "the first line was said";
    EXPECT_EQ(field.GetComponent<ui::InputField>()->GetText(), "again");
    EXPECT_TRUE(Typing()) << "the second line would walk the avatar";
}

TEST_F(ChatPanelTest, AKeyHeldAsTheFieldTakesTheKeyboardReachesNeitherTheFieldNorTheGame) {
    input::inject::Press(input::KeyCode::W);
    test::StepFrames(1);
    Click(field);
    // The held key's repeats, with their text.
    for (int repeat = 0; repeat < 3; ++repeat) {
        // Had the repeats reached the field, the text checked below would read "wwwtls hello".
        input::inject::Press(input::KeyCode::W);
        input::inject::Text("w");
        test::StepFrames(1);
    }
    EXPECT_TRUE(Typing()) << "the walk lets go of the keys held as the field takes the keyboard";
    // W is still down here, so the field has to hold back only the held key's text and accept the
    // rest.
    input::inject::Text("tls hello");
    test::StepFrames(1);
    EXPECT_EQ(field.GetComponent<ui::InputField>()->GetText(), "tls hello");
    // Pairs with the first press, so that the test does not end with the key held.
    input::inject::Release(input::KeyCode::W);
    test::StepFrames(1);
}

TEST_F(ChatPanelTest, ALongLineSlidesInTheFieldSoThatTheCaretStaysWithinIt) {
    Click(field);
    // 200 wide letters, far more than the field can show at once.
    input::inject::Text(std::string(200, 'w'));
    test::StepFrames(2);
    const Rect box = OnScreen(field);
    const auto caret = field.GetComponent<ui::InputField>()->CaretOnScreen();
    ASSERT_TRUE(caret);
    EXPECT_GT(caret->x, box.x);
    EXPECT_LT(caret->x, box.Max().x);
    EXPECT_GT(caret->y, box.y) << "the line wrapped out of the field";
    EXPECT_LT(caret->y, box.Max().y) << "the line wrapped out of the field";
    EXPECT_TRUE(OnScreen(*field.Find("Text")).Overlaps(box)) << "the field's clip would leave out the whole text";
    // Back at the start, the text's beginning is in view again.
    input::inject::Press(input::KeyCode::Home);
    test::StepFrames(1);
    input::inject::Release(input::KeyCode::Home);
    test::StepFrames(1);
    const auto start = field.GetComponent<ui::InputField>()->CaretOnScreen();
    ASSERT_TRUE(start);
    EXPECT_GT(start->x, box.x);
    // Within 16 pixels of the left edge, so the text has slid back and the caret did not just move
    // inside a scrolled view.
    EXPECT_LT(start->x, box.x + 16);
}

TEST_F(ChatPanelTest, AMessageAtTheBrokersLimitCostsTheLogNoMoreThanAFullLine) {
    const std::string longest(1 << 20, 'x');
    // Whatever the log allocates for its first line is paid for here and stays out of the
    // measurement.
    panel.AddLine("warm up");
    test::StepFrames(2);
    // The C library's count of allocated bytes in use. The long string already exists and is part
    // of this figure, and the joined temporary below is freed before the second reading.
    const size_t before = mallinfo2().uordblks;
    panel.AddLine("carol: " + longest);
    test::StepFrames(2);
    const size_t cost = mallinfo2().uordblks - before;
    // The message is 1,048,576 bytes and the limit 524,288, so keeping even one whole copy would
    // fail.
    EXPECT_LT(cost, 512u * 1024) << "bytes for one received line";
    const std::string shown = panel.Lines().back();
    EXPECT_EQ(shown.substr(0, 10), "carol: xxx");
    // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the line.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    EXPECT_LT(shown.size(), 2 * ChatPanel::kLongestLine);
}

TEST_F(ChatPanelTest, TheLogFitsItsLinesAndGoesAQuietWhileAfterTheLast) {
    EXPECT_FALSE(panel.IsLogShown());
    panel.AddLine("carol: hi");
    test::StepFrames(3);
    ASSERT_TRUE(panel.IsLogShown());
    const Rect backing = OnScreen(*panel.GetNode().Find("Backdrop"));
    const Rect lines = OnScreen(*panel.GetNode().Find("Lines"));
    // Eight lines need at least 8 x 16 = 128, so a backing that ignored the number of lines would
    // miss the limit of 60 by far.
    EXPECT_LT(backing.height, 3 * 20) << "one line on a backing made for eight";
    EXPECT_GE(lines.height, 16) << "the line is cut";
    EXPECT_GE(backing.Max().y, lines.Max().y);
    EXPECT_LE(backing.y, lines.y);
    EXPECT_GE(backing.y, OnScreen(field).Max().y) << "the backing covers the field";

    // One second past the time that a line stays up, with no new line to restart it.
    test::StepSeconds(ChatPanel::kShownSeconds + 1);
    EXPECT_FALSE(panel.IsLogShown());
    Click(field);
    test::StepFrames(1);
    EXPECT_TRUE(panel.IsLogShown()) << "the field shows what was said while it has the keyboard";
}

TEST_F(ChatPanelTest, BelowTheSmallestWindowThePanelKeepsItsSizeOnTheScreen) {
    ui::Canvas::SetScreenSize({960, 540});
    const Rect smallest = OnScreen(*panel.GetNode().Find("Say/Send"));
    // Both sides shrink to about two thirds. A button scaled with the window would go from 30
    // pixels to about 20; the test wants it unchanged.
    ui::Canvas::SetScreenSize({632, 356});
    const Rect half = OnScreen(*panel.GetNode().Find("Say/Send"));
    // The screen size is static and would outlast this panel, so the usual size is restored.
    ui::Canvas::SetScreenSize({1280, 720});
    EXPECT_FLOAT_EQ(half.height, smallest.height) << "its texts would shrink below readable";
    EXPECT_FLOAT_EQ(half.width, smallest.width);
}

TEST_F(ChatPanelTest, InASmallerWindowTheLogKeepsItsShareOfTheHeightInWholeLines) {
    for (int line = 1; line <= 8; ++line) panel.AddLine("carol: line " + std::to_string(line));
    Node& log = *panel.GetNode().Find("Lines");
    // Resizes the window, lets the layout settle, checks that no visible line is cut, and returns
    // the log's height as a fraction of the window's.
    const auto share = [&](Vector2Int size) {
        ui::Canvas::SetScreenSize(size);
        test::StepFrames(3);
        const Rect shown = OnScreen(log);
        // A line that shows shows whole.
        for (const Node* line : log.Find("Content")->Children()) {
            if (!line->IsActiveSelf()) continue;
            const Rect rect = OnScreen(*line);
            // Lines scrolled wholly out of view are fine; only one that reaches into the log has
            // to fit, give or take half a pixel.
            if (!rect.Overlaps(shown)) continue;
            EXPECT_GE(rect.y, shown.y - 0.5f) << line->GetComponent<ui::Text>()->GetText() << " at " << size.y;
            EXPECT_LE(rect.Max().y, shown.Max().y + 0.5f) << line->GetComponent<ui::Text>()->GetText();
        }
        return shown.height / static_cast<float>(size.y);
    };
    const float full = share({1280, 720});
    EXPECT_GE(full * 720, 8 * 16) << "all eight lines";
    const float smallest = share({960, 540});
    const float half = share({632, 356});
    ui::Canvas::SetScreenSize({1280, 720});
    // With a log of 135 at height 540 the share is 0.25. Kept at 135 in a window of 356 it would
    // be 0.38 and fail; it has to drop to about 92 or less, yet stay above 44.
    EXPECT_LE(half, smallest + 0.01f) << "two players side by side would see the chat over much of the game";
    EXPECT_GT(half, 0.5f * smallest) << "the log keeps the lines that fit";
}

TEST_F(ChatPanelTest, ALineThatCannotGoOutSaysWhy) {
    IMManager& chat = IMManager::Instance();
    // Sets the text and sends it directly, without focus or keys. The notice is then the newest
    // line in the log.
    const auto say = [&](const char* text) {
        field.GetComponent<ui::InputField>()->SetText(text);
        panel.Say();
        return panel.Lines().back();
    };
    EXPECT_EQ(say("hello?"), "Not sent: no chat in this game");
    chat.JoinRoomChat("12");
    chat.LoseRoomChat();
    EXPECT_EQ(say("anyone?"), "Not sent: the game has ended");
    // Leaving clears the lost state, so the reason goes back to there being no chat.
    chat.LeaveRoomChat();
    EXPECT_EQ(say("next game"), "Not sent: no chat in this game");

    // In the player's language as well.
    LanguageUtils::SetLanguageTypeByCode("zh_TW");
    EXPECT_EQ(say("有人嗎"), "未發送：本遊戲沒有聊天");
    chat.JoinRoomChat("13");
    chat.LoseRoomChat();
    EXPECT_EQ(say("有人嗎"), "未發送：遊戲已結束");
    chat.LeaveRoomChat();
    // The language is shared by the whole program, and the other tests compare English texts.
    LanguageUtils::SetLanguageTypeByCode("en_US");
}

// Uses the plain fixture because ChatPanelTest would show the panel before the body runs, and the
// language has to be set before the panel is built. The registration is therefore repeated here.
TEST_F(UiKitTest, TheChatSpeaksThePlayersLanguage) {
    ui::RegisterPrefabComponent("ChatPanel",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<ChatPanel>(); });
    LanguageUtils::SetLanguageTypeByCode("zh_CN");
    ChatPanel& panel = *ChatPanel::Show();
    test::StepFrames(1);
    const auto shown = [&](const char* path) {
        return panel.GetNode().Find(path)->GetComponent<ui::Text>()->GetText();
    };
    EXPECT_EQ(shown("Say/Send/Text"), "发送");
    EXPECT_EQ(shown("FriendsButton/Text"), "好友");
    EXPECT_EQ(ChatPanel::LineOf({.from = "carol", .content = "你好"}), "carol （对你）: 你好");
    LanguageUtils::SetLanguageTypeByCode("en_US");
    // The same call after the switch gives the English form, so the wording is looked up on each
    // call.
    EXPECT_EQ(ChatPanel::LineOf({.from = "carol", .content = "hi"}), "carol (to you): hi");
}

}  // namespace
}  // namespace qv
