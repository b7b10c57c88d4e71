#include "engine/ui/gui_events.h"

#include <array>
#include <optional>

#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/task.h"
#include "engine/ui/canvas.h"

namespace qv::ui {
namespace {

struct StreamState {
    Signal<const GuiEvent&> events;
    Subscription frames;
    Vector2 lastPosition;
};

StreamState& TheStream() {
    static StreamState stream;
    return stream;
}

/// In pixels from the screen's top left.
Vector2 FromTop(Vector2 mouse) {
    return {mouse.x, static_cast<float>(Canvas::ScreenSize().y) - mouse.y};
}

void Deliver() {
    StreamState& stream = TheStream();
    constexpr int kButtons = 3;
    // Where each button last went down or up in this frame; a move of a held button is measured from there.
    std::array<std::optional<Vector2>, kButtons> changedAt;
    // A slow frame can hold a press and a release together: each comes where and in the order it happened.
    for (const input::MouseButtonEvent& event : input::MouseButtonEvents()) {
        for (int button = 0; button < kButtons; ++button) {
            if (event.button != input::MouseButton(button)) continue;
            const Vector2 position = FromTop(event.position);
            changedAt[button] = position;
            const auto type = event.down ? GuiEvent::Type::MouseDown : GuiEvent::Type::MouseUp;
            stream.events.EmitGuarded(GuiEvent{type, position, button});
        }
    }
    const Vector2 position = FromTop(input::MousePosition());
    for (int button = 0; button < kButtons; ++button) {
        if (input::IsHeld(input::MouseButton(button)) && position != changedAt[button].value_or(stream.lastPosition)) {
            stream.events.EmitGuarded(GuiEvent{GuiEvent::Type::MouseDrag, position, button});
        }
    }
    stream.lastPosition = position;
}

Task Repeat(Behaviour& owner, std::function<void()> call, double delay, double interval) {
    if (delay > 0) co_await WaitSeconds(delay);
    while (true) {
        if (owner.IsActiveAndEnabled()) call();
        co_await WaitSeconds(interval);
    }
}

}  // namespace

Signal<const GuiEvent&>& GuiEvents::Stream() {
    StreamState& stream = TheStream();
    if (!stream.frames.IsConnected()) stream.frames = FrameLoop::On(Phase::LateUpdate).Connect(&Deliver);
    return stream.events;
}

void InvokeRepeating(Behaviour& owner, std::function<void()> call, double delay, double interval) {
    owner.Tasks().Start(Repeat(owner, std::move(call), delay, std::max(interval, 1e-3)));
}

}  // namespace qv::ui
