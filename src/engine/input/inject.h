#pragma once

#include <string>

#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/scene/signal.h"

/// The one way into the input state, for the window and for tests alike. Events take effect, in order, at the start of
/// the next frame. Main thread only.
namespace qv::input::inject {

/// A key or mouse button. For one that is already held, a repeat.
void Press(KeyCode key);
void Release(KeyCode key);
void Text(std::string utf8);
void Composition(std::string utf8);

/// Puts the pointer at `position`, by a movement of the mouse that is the difference.
void MouseTo(Vector2 position);
/// The same, where the device says how far it moved.
void MouseTo(Vector2 position, Vector2 motion);
void Scroll(Vector2 notches);

/// `finger` is any number that tells apart the fingers that are down.
void Finger(int64_t finger, TouchPhase phase, Vector2 position, float pressure = 1);

/// Lets go of every key and finger, as when the window loses the focus.
void ReleaseAll();

/// Emitted just before a frame takes its events, so that what a listener injects counts for that frame.
Signal<>& Polling();

}  // namespace qv::input::inject
