#pragma once

#include <functional>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace ui {
class InputField;
}

/// Watches whether the input field on its node takes keyboard input, and tells its listeners each time that changes.
/// It compares once a frame, so a change and its reversal within one frame go unreported, and the state that it finds
/// at its start is never reported.
class QVInputFieldFocusListener final : public Behaviour {
public:
    using Callback = std::function<void(bool)>;

    /// The listener on the field's node, added when there is none.
    static QVInputFieldFocusListener& On(ui::InputField& field);

    /// Called in the order of adding; the same callback added twice is called twice.
    void AddListener(Callback callback);
    /// Removes the registration of that function that was added last.
    void RemoveListener(void (*callback)(bool));
    void RemoveAllListeners() { onFocuseChanged_.clear(); }

    ~QVInputFieldFocusListener() override { See(false); }

    /// The state that it last saw.
    bool Focus() const { return focus_; }
    /// Takes a loss of focus that somebody else has already reported as seen, so that it is not reported again.
    void ForgetFocus() { See(false); }
    /// Whether any listener of the process last saw its field taking keyboard input.
    static bool AnyFocus() { return focused_ > 0; }

private:
    void Start() override;
    void Update() override;
    void See(bool focus);

    /// How many listeners last saw their field focused.
    static inline int focused_ = 0;

    Handle<ui::InputField> input_;
    bool focus_ = false;
    bool started_ = false;
    std::vector<Callback> onFocuseChanged_;
};

namespace InputFieldExtend {

/// Registers a callback on the focus listener of the field's node, adding the listener when there is none.
void AddFocuseListener(ui::InputField& field, QVInputFieldFocusListener::Callback callback);

/// What every field's listener reports: `InputService.IsInputFiledFocus` follows whether any field has the keyboard.
/// The listeners run in the order the fields were made, so the field that lost the keyboard may report after the one
/// that took it: a loss leaves the keyboard to the fields while any other one still has it.
void SetInputFieldFocus(bool focus);

/// Holds the game's key bindings back while the field has the keyboard, as a map's own fields do.
void HoldKeyBindings(ui::InputField& field);
/// For a field whose node goes, or goes dark, with its listener, which so never reports the loss: gives the keyboard
/// back to the game's key bindings if the field had it.
void ReleaseKeyBindings(ui::InputField& field);

}  // namespace InputFieldExtend

}  // namespace qv
