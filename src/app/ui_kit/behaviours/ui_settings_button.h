#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/toggle.h"

namespace qv {

class Node;

/// The settings button of a game: its switch opens and closes the game-settings panel, and so does Escape
/// (Shift+Escape in the editor, where Escape alone is the editor's).
class UiSettingsButton final : public Behaviour {
public:
    /// The button's own object; null until a settings button has started.
    static Node* settingButton() { return settingButton_.Get(); }
    /// Opens (true) or closes (false) the game-settings panel.
    static void OnButtonClick(bool active);

    ui::Toggle* Open_tog() const { return openTog_.Get(); }

private:
    void Start() override;
    void Update() override;

    static inline Handle<Node> settingButton_;
    Handle<ui::Toggle> openTog_;
    Subscription switched_;
};

}  // namespace qv
