#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "world/materials/quality_setting_service.h"

namespace qv {

namespace ui {
class Button;
class InputField;
class Toggle;
}  // namespace ui

/// The developer's panel of the rendering quality: switches between the levels, and edits and applies each field
/// of the quality row in force. One per process, made at first use and kept across scene loads.
class DebugDeviceQualityLevel final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/DebugDeviceQualityLevel";

    /// The panel's controls, as its template names them.
    struct Controls {
        ui::Button* AcitveBtn = nullptr;
        ui::Button* SetQualityBtn = nullptr;
        ui::Button* BtnQualityLow = nullptr;
        ui::Button* BtnQualityMiddle = nullptr;
        ui::Button* BtnQualityHight = nullptr;
        ui::Toggle* bloom = nullptr;
        /// Its children are rows of a label and an input; the first is copied for further fields.
        Node* GridContent = nullptr;
    };

    explicit DebugDeviceQualityLevel(const Controls& controls);

    /// The panel, made on first use; null when its template is missing.
    static DebugDeviceQualityLevel* Instance();
    /// Shows or hides the panel.
    void SetActive(bool active);

    void OnClose();
    /// Takes each input into the row in force, in the order of the fields, and applies the row. An input that does
    /// not read as its field's type stops there: the fields before it keep their new values, and nothing is applied.
    void OnSetQualityBtn();
    void OnSetQualityLowBtn();
    void OnSetQualityMiddleBtn();
    void OnSetQualityHightBtn();
    /// The post-processing of the levels has no switch of its own.
    void Bloom(bool on);

    void InitPannel();
    /// Writes the row in force into the inputs.
    void RefreshView();

    /// The colour of the button of the level in force; the others keep their template's colour.
    static constexpr Color kChosenColor{0.95f, 0.6f, 0.1f, 1.0f};
    /// Whether the button shows its level as the one in force.
    static bool ShowsChosen(const ui::Button& button);

    /// The inputs, one per field of the row in the order of its declaration.
    const std::vector<Handle<ui::InputField>>& Inputs() const { return inputs_; }

private:
    void OnCreate() override;
    void InitFieldsByConfig();
    void SetLevel(EQualityLevel level);
    /// Marks the button of the level in force, and only that one.
    void ShowLevelInForce();

    Controls controls_;
    std::vector<Handle<ui::InputField>> inputs_;
    std::vector<Subscription> subscriptions_;
    /// The colours of the low, medium and high buttons before they were marked.
    std::array<std::optional<Color>, 3> ownColors_;
};

}  // namespace qv
