#include "engine/ui/gui_events.h"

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

void Deliver() {
    StreamState& stream = TheStream();
    const Vector2 mouse = input::MousePosition();
    const Vector2 position{mouse.x, static_cast<float>(Canvas::ScreenSize().y) - mouse.y};
    const bool moved = position != stream.lastPosition;
    stream.lastPosition = position;
    for (int button = 0; button < 3; ++button) {
        const input::KeyCode key = input::MouseButton(button);
        std::optional<GuiEvent::Type> type;
        if (input::WentDown(key)) {
            type = GuiEvent::Type::MouseDown;
        } else if (input::WentUp(key)) {
            type = GuiEvent::Type::MouseUp;
        } else if (input::IsHeld(key) && moved) {
            type = GuiEvent::Type::MouseDrag;
        }
        if (type) stream.events.EmitGuarded(GuiEvent{*type, position, button});
    }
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
