#include "ui/widgets/input_field_focus_listener.h"

#include "engine/scene/node.h"
#include "engine/ui/input_field.h"
#include "world/input/input_service.h"

namespace qv {

QVInputFieldFocusListener& QVInputFieldFocusListener::On(ui::InputField& field) {
    return field.GetNode().GetOrAddComponent<QVInputFieldFocusListener>();
}

void QVInputFieldFocusListener::AddListener(Callback callback) {
    onFocuseChanged_.push_back(std::move(callback));
}

void QVInputFieldFocusListener::RemoveListener(void (*callback)(bool)) {
    for (auto it = onFocuseChanged_.rbegin(); it != onFocuseChanged_.rend(); ++it) {
        const auto* function = it->target<void (*)(bool)>();
        if (function && *function == callback) {
            onFocuseChanged_.erase(std::next(it).base());
            return;
        }
    }
}

void QVInputFieldFocusListener::See(bool focus) {
    if (focus == focus_) return;
    focus_ = focus;
    focused_ += focus ? 1 : -1;
}

void QVInputFieldFocusListener::Start() {
    input_ = GetNode().GetComponent<ui::InputField>();
    if (const ui::InputField* input = input_.Get()) See(input->IsFocused());
    started_ = true;
}

void QVInputFieldFocusListener::Update() {
    const ui::InputField* input = input_.Get();
    if (!started_ || !input) return;
    const bool focus = input->IsFocused();
    if (focus == focus_) return;
    See(focus);
    // A callback may add more; those wait for the next change.
    const std::vector<Callback> callbacks = onFocuseChanged_;
    for (const Callback& callback : callbacks) callback(focus);
}

namespace InputFieldExtend {

void AddFocuseListener(ui::InputField& field, QVInputFieldFocusListener::Callback callback) {
    QVInputFieldFocusListener::On(field).AddListener(std::move(callback));
}

void SetInputFieldFocus(bool focus) {
    InputService::Instance().IsInputFiledFocus = focus || QVInputFieldFocusListener::AnyFocus();
}

void HoldKeyBindings(ui::InputField& field) {
    AddFocuseListener(field, SetInputFieldFocus);
}

void ReleaseKeyBindings(ui::InputField& field) {
    auto* listener = field.GetNode().GetComponent<QVInputFieldFocusListener>();
    if (!listener || !listener->Focus()) return;
    listener->ForgetFocus();
    SetInputFieldFocus(false);
}

}  // namespace InputFieldExtend

}  // namespace qv
