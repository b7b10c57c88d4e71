/*
 * Pushes made-up SDL events into the queue and checks what the input functions report a frame
 * later. The fixture opens a window of 200 by 100 on SDL's dummy driver and keeps the event pump
 * subscribed. Sending an event also steps the frames, so a test can check the result on its next
 * line.
 */
#include "engine/input/window_events.h"

#include <SDL.h>

#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "support/engine_test.h"

namespace qv::input {
namespace {

class WindowEventsTest : public test::EngineTest {
protected:
    void SetUp() override {
        // The driver is chosen inside SDL_Init, so the hint has to come first. The override
        // priority beats an SDL_VIDEODRIVER set in the environment, and the dummy driver needs no
        // display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        windowId = SDL_GetWindowID(SDL_CreateWindow("test", 0, 0, 200, 100, 0));
        // Takes the events that opening the window queued out of the way before a test sends its
        // own.
        test::StepFrames();
    }
    ~WindowEventsTest() override { SDL_Quit(); }

    static void Send(SDL_Event event) {
        SDL_PushEvent(&event);
        test::StepFrames();
    }

    static void SendKey(SDL_Keycode key, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
        Send({.key = {.type = SDL_KEYDOWN, .state = SDL_PRESSED, .keysym = {.scancode = place, .sym = key}}});
    }

    uint32_t windowId = 0;
    // Subscribed as the fixture is constructed, before SetUp runs, and still subscribed while the
    // destructor's body calls SDL_Quit.
    Subscription pump = PumpWindowEventsEachFrame();
};

TEST_F(WindowEventsTest, KeysGetTheNumbersThatScriptsKnow) {
    const std::pair<SDL_Keycode, int> keys[] = {
        {SDLK_RETURN, 13}, {SDLK_PAUSE, 19},     {SDLK_z, 122},    {SDLK_DELETE, 127}, {SDLK_KP_0, 256},
        {SDLK_KP_9, 265},  {SDLK_KP_ENTER, 271}, {SDLK_UP, 273},   {SDLK_LEFT, 276},   {SDLK_HOME, 278},
        {SDLK_F12, 293},   {SDLK_F15, 296},      {SDLK_LALT, 308}, {SDLK_MENU, 319},
    };
    for (const auto& [key, number] : keys) {
        SendKey(key);
        EXPECT_TRUE(WentDown(KeyCode{number})) << number;
    }
    // The key's symbol is Cyrillic, so the W can only come from its place on the keyboard.
    SendKey(U'ц', SDL_SCANCODE_W);
    EXPECT_TRUE(WentDown(KeyCode::W));
}

TEST_F(WindowEventsTest, PointersCountUpFromTheBottomLeft) {
    // Rows run from 0 to 99, so y = 9 from the top is 99 - 9 = 90 from the bottom. The upward
    // motion of -4 becomes 4.
    Send({.motion = {.type = SDL_MOUSEMOTION, .windowID = windowId, .x = 20, .y = 9, .xrel = 3, .yrel = -4}});
    EXPECT_EQ(MousePosition(), Vector2(20, 90));
    EXPECT_EQ(MouseMotion(), Vector2(3, 4));

    Send({.button = {.type = SDL_MOUSEBUTTONDOWN, .button = SDL_BUTTON_RIGHT, .state = SDL_PRESSED}});
    EXPECT_TRUE(WentDown(MouseButton(1)));

    // A finger's place is a fraction of the window: 0.5 * 200 = 100 across and (1 - 0.25) * 100 =
    // 75 up.
    Send({.tfinger = {.type = SDL_FINGERDOWN, .x = 0.5f, .y = 0.25f, .windowID = windowId}});
    EXPECT_EQ(Touches().at(0).position, Vector2(100, 75));
}

TEST_F(WindowEventsTest, AWarpedCursorIsThereInTheNextFrameWithoutAMovement) {
    WarpCursor({100, 50});
    test::StepFrames();
    EXPECT_EQ(MousePosition(), Vector2(100, 50));
    EXPECT_EQ(MouseMotion(), Vector2());
}

TEST_F(WindowEventsTest, TheWindowReportsTextFocusAndClosing) {
    Send({.text = {.type = SDL_TEXTINPUT, .text = "é"}});
    EXPECT_EQ(KeyboardEvents().at(0).text, "é");

    bool focused = true;
    const Subscription focus = FrameLoop::FocusChanged().Connect([&](bool now) { focused = now; });
    // No key-up event follows, so the key is still held until losing the focus lets go of it.
    SendKey(SDLK_w);
    SetCursorVisible(false);
    Send({.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_LOST}});
    EXPECT_FALSE(focused || AnyHeld());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    Send({.type = SDL_QUIT});
    EXPECT_TRUE(FrameLoop::IsQuitting());
}

}  // namespace
}  // namespace qv::input
