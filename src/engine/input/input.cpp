/*
 * Collects injected events and turns them into the input state that a frame reads. The inject
 * functions only queue closures. In the frame loop's input phase, BeginFrame lets the Polling
 * listeners add theirs, clears what belonged to the previous frame, applies the queue in order and
 * then glides the axes. Held keys, the mouse position, the composition and the gliding values
 * carry over between frames.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "engine/input/cursor.h"
#include "engine/input/inject.h"
#include "engine/input/touch_tracker.h"
#include "engine/scene/frame_loop.h"

namespace qv::input {
namespace {

// Units per second: going from 0 to 1 takes a third of a second.
constexpr float kAxisGlidePerSecond = 3;
constexpr float kMouseAxisScale = 0.1f;

// A slot left out is KeyCode::None, which Has never reports as held, so "Jump" needs no negative
// keys.
struct KeyAxis {
    std::string_view name;
    std::array<KeyCode, 2> negative;
    std::array<KeyCode, 2> positive;
};

constexpr std::array kKeyAxes{
    KeyAxis{"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}},
    KeyAxis{"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}},
    KeyAxis{"Jump", {}, {KeyCode::Space}},
};

using KeySet = std::bitset<kKeyCodeCount>;

struct State {
    KeySet held, wentDown, wentUp;
    std::vector<KeyboardEvent> keyboardEvents;
    std::vector<MouseButtonEvent> mouseButtonEvents;
    std::string composition;
    Vector2 mousePosition, mouseMotion, scroll;
    TouchTracker touches;
    bool touchSeen = false;
    // Same order as kKeyAxes; Axis finds its value by the entry's index.
    std::array<float, kKeyAxes.size()> glidingAxes{};
    // Events not yet applied, in the order of injection.
    std::vector<std::function<void(State&)>> pending;
};

// Declared ahead because TheState connects it, while it calls TheState itself.
void BeginFrame();

/// Joins the frame loop when it is first used.
State& TheState() {
    static State state;
    static const Subscription onFrame = FrameLoop::On(Phase::Input).Connect(BeginFrame);
    // Also drops events that are still queued.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { state = {}; });
    return state;
}

// Guards every index into a KeySet: None, negative numbers and anything from kKeyCodeCount up are
// refused.
bool IsKey(KeyCode key) {
    return key > KeyCode::None && static_cast<int>(key) < kKeyCodeCount;
}

bool Has(const KeySet& set, KeyCode key) {
    return IsKey(key) && set[static_cast<size_t>(key)];
}

bool EitherHeld(const std::array<KeyCode, 2>& keys) {
    return IsHeld(keys[0]) || IsHeld(keys[1]);
}

float RawValue(const KeyAxis& axis) {
    // Opposite keys cancel out: D alone gives 1 - 0 = 1, A alone -1, both together 0.
    return static_cast<float>(EitherHeld(axis.positive) - EitherHeld(axis.negative));
}

const KeyAxis* FindKeyAxis(std::string_view name) {
    const auto found = std::find_if(kKeyAxes.begin(), kKeyAxes.end(), [&](const KeyAxis& a) { return a.name == name; });
    return found == kKeyAxes.end() ? nullptr : &*found;
}

void GlideAxes(State& state) {
    for (size_t i = 0; i < kKeyAxes.size(); ++i) {
        const float target = RawValue(kKeyAxes[i]);
        float& value = state.glidingAxes[i];
        // Turning round starts from rest, not from full speed the other way.
        const float from = value * target < 0 ? 0 : value;
        // With frames of 0.1 s, holding D takes the value from 0 to 0.3, then 0.6. Pressing A
        // instead at 0.6 gives -0.3 in the next frame, while letting go glides back through 0.3.
        value = MoveTowards(from, target, kAxisGlidePerSecond * Clock::UnscaledDeltaTime());
    }
}

void BeginFrame() {
    inject::Polling().EmitGuarded();
    State& state = TheState();
    // Cleared only after Polling, so its listeners still read the previous frame's state.
    state.wentDown.reset();
    state.wentUp.reset();
    state.keyboardEvents.clear();
    state.mouseButtonEvents.clear();
    state.mouseMotion = state.scroll = {};
    state.touches.BeginFrame();
    // The queue is taken out whole before it runs. An event injected meanwhile goes into the new
    // queue for the next frame, instead of growing the vector being iterated.
    for (const auto& apply : std::exchange(state.pending, {})) {
        apply(state);
    }
    // Comes after the events, so that the targets reflect this frame's keys.
    GlideAxes(state);
}

void SetKey(State& state, KeyCode key, bool down) {
    // A release of a key that is not held is ignored, so one that arrives after ReleaseAll gives
    // no second KeyUp.
    if (!IsKey(key) || (!down && !Has(state.held, key))) {
        return;
    }
    const auto index = static_cast<size_t>(key);
    const bool mouseButton = key >= KeyCode::Mouse0 && key <= KeyCode::Mouse6;
    // Only a real change marks the key. A press and a release in one frame set both wentDown and
    // wentUp and leave the key not held.
    if (state.held[index] != down) {
        state.held[index] = down;
        (down ? state.wentDown : state.wentUp).set(index);
        if (mouseButton) {
            // The pointer's place at this point in the queue; later moves of the same frame do not
            // alter it.
            state.mouseButtonEvents.push_back({key, down, state.mousePosition});
        }
    }
    if (!mouseButton) {
        // Outside the test for a change, so a repeat adds another KeyDown without setting wentDown
        // again.
        state.keyboardEvents.push_back({down ? KeyboardEvent::Kind::KeyDown : KeyboardEvent::Kind::KeyUp, key, {}});
    }
}

void MoveMouse(State& state, Vector2 position, Vector2 motion) {
    state.mouseMotion += motion;
    // The lock is read when the event is applied, not when it was injected.
    if (GetCursorLock() != CursorLock::Locked) {
        state.mousePosition = position;
    }
}

void Queue(std::function<void(State&)> event) {
    TheState().pending.push_back(std::move(event));
}

}  // namespace

bool IsHeld(KeyCode key) {
    return Has(TheState().held, key);
}

bool WentDown(KeyCode key) {
    return Has(TheState().wentDown, key);
}

bool WentUp(KeyCode key) {
    return Has(TheState().wentUp, key);
}

bool AnyHeld() {
    return TheState().held.any();
}

bool AnyWentDown() {
    return TheState().wentDown.any();
}

std::vector<KeyCode> HeldKeys() {
    std::vector<KeyCode> keys;
    for (int code = 0; code < kKeyCodeCount; ++code) {
        if (IsHeld(KeyCode{code})) {
            keys.push_back(KeyCode{code});
        }
    }
    return keys;
}

const std::vector<KeyboardEvent>& KeyboardEvents() {
    return TheState().keyboardEvents;
}

const std::vector<MouseButtonEvent>& MouseButtonEvents() {
    return TheState().mouseButtonEvents;
}

const std::string& Composition() {
    return TheState().composition;
}

Vector2 MousePosition() {
    return TheState().mousePosition;
}

Vector2 MouseMotion() {
    return TheState().mouseMotion;
}

Vector2 ScrollDelta() {
    return TheState().scroll;
}

std::vector<Touch> Touches() {
    return TheState().touches.Touches();
}

bool IsTouchSupported() {
    return TheState().touchSeen;
}

float Axis(std::string_view name) {
    const KeyAxis* axis = FindKeyAxis(name);
    // Only the key axes glide, and the pointer's distance from the table's start is the index, 1
    // for "Vertical". Other names, the mouse axes among them, go to RawAxis.
    return axis ? TheState().glidingAxes[static_cast<size_t>(axis - kKeyAxes.data())] : RawAxis(name);
}

float RawAxis(std::string_view name) {
    if (name == "Mouse X") {
        return MouseMotion().x * kMouseAxisScale;
    }
    if (name == "Mouse Y") {
        return MouseMotion().y * kMouseAxisScale;
    }
    if (name == "Mouse ScrollWheel") {
        return ScrollDelta().y * kMouseAxisScale;
    }
    const KeyAxis* axis = FindKeyAxis(name);
    return axis ? RawValue(*axis) : 0;
}

bool IsButtonHeld(std::string_view name) {
    const KeyAxis* axis = FindKeyAxis(name);
    // Unlike RawAxis, opposite keys do not cancel out: with A and D down, "Horizontal" is held
    // though its raw value is 0.
    return axis && (EitherHeld(axis->positive) || EitherHeld(axis->negative));
}

namespace inject {

void Press(KeyCode key) {
    Queue([key](State& state) { SetKey(state, key, true); });
}

void Release(KeyCode key) {
    Queue([key](State& state) { SetKey(state, key, false); });
}

void Text(std::string utf8) {
    Queue([utf8 = std::move(utf8)](State& state) {
        // Delivered text ends the composition.
        state.composition.clear();
        state.keyboardEvents.push_back({KeyboardEvent::Kind::Text, KeyCode::None, utf8});
    });
}

void Composition(std::string utf8) {
    Queue([utf8 = std::move(utf8)](State& state) { state.composition = utf8; });
}

void MouseTo(Vector2 position) {
    // The difference is taken when the event is applied, after earlier moves. From 0, moves to 10
    // and 15 add 10 + 5 = 15; taken at injection they would add 10 + 15 = 25.
    Queue([position](State& state) { MoveMouse(state, position, position - state.mousePosition); });
}

void MouseTo(Vector2 position, Vector2 motion) {
    Queue([position, motion](State& state) { MoveMouse(state, position, motion); });
}

void Scroll(Vector2 notches) {
    Queue([notches](State& state) { state.scroll += notches; });
}

void Finger(int64_t finger, TouchPhase phase, Vector2 position, float pressure) {
    Queue([=](State& state) {
        state.touchSeen = true;
        state.touches.Apply(finger, phase, position, pressure);
    });
}

void ReleaseAll() {
    Queue([](State& state) {
        // HeldKeys returns a list of its own, so SetKey can clear keys during the loop. It is read
        // when the event is applied, and so includes presses queued before it.
        for (const KeyCode key : HeldKeys()) {
            SetKey(state, key, false);
        }
        state.touches.CancelAll();
    });
}

Signal<>& Polling() {
    TheState();  // A listener must be called even if nothing else has used the input yet.
    static Signal<> polling;
    return polling;
}

}  // namespace inject
}  // namespace qv::input
