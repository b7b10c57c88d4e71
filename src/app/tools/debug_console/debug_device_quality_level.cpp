/*
 * Shows the quality row in force as editable text, reads the edits back into it, and switches
 * between the levels. The table kFields drives it all: one index stands for a field, its row in
 * the grid and its input, so the three must stay in step. ValueText and ReadValue convert between
 * a field and its text, and QualitySettingService holds the row and the level that the panel
 * shows.
 */
#include "app/tools/debug_console/debug_device_quality_level.h"

#include <fmt/format.h>

#include <array>
#include <variant>

#include "engine/base/text.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

using Row = config::QualitySettingConfig;
using Member = std::variant<int16_t Row::*, int32_t Row::*, float Row::*, bool Row::*, std::string Row::*>;

// Pairs a label with a pointer to member. The variant lets fields of five types share one array,
// and a visit gets the type back.
struct Field {
    const char* name;
    Member member;
};

/// The row's fields in the order of their declaration, those that change nothing included.
const std::array kFields{
    Field{"Id", &Row::Id},
    Field{"Type", &Row::Type},
    Field{"Level", &Row::Level},
    Field{"StudioPostProcess", &Row::StudioPostProcess},
    Field{"LobbyPostProcess", &Row::LobbyPostProcess},
    Field{"GameWorldPostProcess", &Row::GameWorldPostProcess},
    Field{"Resolution", &Row::Resolution},
    Field{"UseReflection", &Row::UseReflection},
    Field{"NormalAndMetallicMap", &Row::NormalAndMetallicMap},
    Field{"UseFog", &Row::UseFog},
    Field{"QualityLevel", &Row::QualityLevel},
    Field{"ShadowResolution", &Row::ShadowResolution},
    Field{"ShadowDistance", &Row::ShadowDistance},
    Field{"ShadowCascades", &Row::ShadowCascades},
    Field{"SoftParticle", &Row::SoftParticle},
    Field{"AntiAliasing", &Row::AntiAliasing},
    Field{"PixelLightCount", &Row::PixelLightCount},
};

// The visitor is compiled once for each type in the variant, and if constexpr keeps only the
// branch that fits it. A true becomes "True", which ReadValue accepts again, and the number 50
// becomes "50".
std::string ValueText(const Row& row, const Member& member) {
    return std::visit(
        [&](auto pointer) -> std::string {
            const auto& value = row.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>) {
                return value ? "True" : "False";
            } else if constexpr (std::is_same_v<Value, std::string>) {
                return value;
            } else {
                return fmt::format("{}", value);
            }
        },
        member);
}

/// False, leaving the field, when the text does not read as its type.
bool ReadValue(Row& row, const Member& member, const std::string& text) {
    return std::visit(
        [&](auto pointer) {
            // A reference into the row, so the assignments below change the row itself.
            auto& value = row.*pointer;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, bool>) {
                // Case and surrounding blanks do not count: " TRUE " reads as true, while "1" is
                // refused.
                const std::string lower = ToLower(TrimWhitespace(text));
                if (lower != "true" && lower != "false") return false;
                value = lower == "true";
            } else if constexpr (std::is_same_v<Value, std::string>) {
                // Strings are taken as they stand, blanks included, so this branch cannot fail.
                value = text;
            } else {
                // Parsed as the field's own type; without a result the field keeps its old value.
                const std::optional<Value> number = ParseNumber<Value>(TrimWhitespace(text));
                if (!number) return false;
                value = *number;
            }
            return true;
        },
        member);
}

Handle<DebugDeviceQualityLevel>& Made() {
    static Handle<DebugDeviceQualityLevel> panel;
    return panel;
}

}  // namespace

DebugDeviceQualityLevel::DebugDeviceQualityLevel(const Controls& controls) : controls_(controls) {}

DebugDeviceQualityLevel* DebugDeviceQualityLevel::Instance() {
    if (!Made() && ui::HasUiPrefab(kTemplate)) {
        // Under a node of the persistent scene, so that it outlives every scene load.
        Node* panel = ui::LoadUiPrefab(kTemplate, &Node::Create("DebugPanels", Scene::Persistent()));
        Made() = panel ? panel->GetComponent<DebugDeviceQualityLevel>() : nullptr;
    }
    return Made().Get();
}

// Showing the panel brings only the level marks up to date; the inputs are rewritten by
// RefreshView.
void DebugDeviceQualityLevel::SetActive(bool active) {
    GetNode().SetActive(active);
    // The level may have changed while the panel was hidden, with the orientation of the screen.
    if (active) ShowLevelInForce();
}

void DebugDeviceQualityLevel::OnCreate() {
    // Takes the handler as a pointer to member, so that one lambda serves all five buttons, and
    // skips a button that is null. The handler is captured by value because the click comes long
    // after this call has returned.
    const auto bind = [this](ui::Button* button, void (DebugDeviceQualityLevel::*handler)()) {
        if (button) subscriptions_.push_back(button->onClick.Connect([this, handler] { (this->*handler)(); }));
    };
    bind(controls_.AcitveBtn, &DebugDeviceQualityLevel::OnClose);
    bind(controls_.SetQualityBtn, &DebugDeviceQualityLevel::OnSetQualityBtn);
    bind(controls_.BtnQualityLow, &DebugDeviceQualityLevel::OnSetQualityLowBtn);
    bind(controls_.BtnQualityMiddle, &DebugDeviceQualityLevel::OnSetQualityMiddleBtn);
    bind(controls_.BtnQualityHight, &DebugDeviceQualityLevel::OnSetQualityHightBtn);
    if (controls_.bloom)
        subscriptions_.push_back(controls_.bloom->onValueChanged.Connect([this](bool on) { Bloom(on); }));
    InitPannel();
}

// The colour itself is the record of the mark, compared with the same constant that
// ShowLevelInForce sets. A button without a graphic counts as not chosen.
bool DebugDeviceQualityLevel::ShowsChosen(const ui::Button& button) {
    const ui::Graphic* graphic = button.TargetGraphic();
    return graphic && graphic->GetColor() == kChosenColor;
}

void DebugDeviceQualityLevel::ShowLevelInForce() {
    // The order is that of ownColors_, with low at 0, medium at 1 and high at 2; reordering it
    // after colours were stored would give buttons each other's.
    const std::array buttons{std::pair{controls_.BtnQualityLow, EQualityLevel::Low},
                             std::pair{controls_.BtnQualityMiddle, EQualityLevel::Medium},
                             std::pair{controls_.BtnQualityHight, EQualityLevel::High}};
    const EQualityLevel current = QualitySettingService::QualityLevel();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto& [button, level] = buttons[i];
        ui::Graphic* graphic = button ? button->TargetGraphic() : nullptr;
        if (!graphic) continue;
        // The template's own colour, taken before the first mark, is what the other levels show.
        if (!ownColors_[i]) ownColors_[i] = graphic->GetColor();
        // The own colour has been stored by now, so reading it is valid. After a change from low
        // to high, the low button gets its own colour back and the high one is marked.
        graphic->SetColor(level == current ? kChosenColor : *ownColors_[i]);
    }
}

void DebugDeviceQualityLevel::InitPannel() {
    // The inputs are gathered once. A second round would append them again, and the loops over
    // inputs_ would index past the end of kFields.
    if (inputs_.empty()) InitFieldsByConfig();
    RefreshView();
}

void DebugDeviceQualityLevel::InitFieldsByConfig() {
    Node* grid = controls_.GridContent;
    // Without a first row there is nothing to copy: inputs_ stays empty, and the loops over it do
    // nothing.
    if (!grid || grid->ChildCount() == 0) return;
    Node& original = *grid->Children().At(0);
    for (size_t i = 0; i < kFields.size(); ++i) {
        const int index = static_cast<int>(i);
        // The template's own rows are used first, and clones are appended for the rest. With 3
        // rows for the 17 fields, indices 0 to 2 are reused and 14 rows are cloned, each clone
        // raising the child count by one for the next index.
        const bool copied = index >= grid->ChildCount();
        Node& row = copied ? original.Clone(grid) : *grid->Children().At(index);
        if (auto* label = row.GetComponentInChildren<ui::Text>(Inactive::Include)) label->SetText(kFields[i].name);
        // An entry is added even when the row has no input, so that inputs_[i] still belongs to
        // kFields[i]. Its users therefore test each handle first.
        inputs_.emplace_back(row.GetComponentInChildren<ui::InputField>(Inactive::Include));
    }
}

void DebugDeviceQualityLevel::RefreshView() {
    ShowLevelInForce();
    const auto& row = QualitySettingService::QualityConfig();
    // With no row in force the inputs keep the text they have.
    if (!row) return;
    for (size_t i = 0; i < inputs_.size(); ++i) {
        // Set without notifying, so that filling in a value does not pass for an edit.
        if (inputs_[i]) inputs_[i]->SetTextWithoutNotify(ValueText(*row, kFields[i].member));
    }
}

void DebugDeviceQualityLevel::OnSetQualityBtn() {
    Row* row = QualitySettingService::EditQualityConfig();
    if (!row) return;
    for (size_t i = 0; i < inputs_.size(); ++i) {
        if (inputs_[i] && !ReadValue(*row, kFields[i].member, inputs_[i]->GetText())) return;
    }
    // Hands over a copy, so the argument is not the very row that the pointer leads to.
    QualitySettingService::SetQualityByConfig(Row(*row));
}

void DebugDeviceQualityLevel::OnSetQualityLowBtn() {
    SetLevel(EQualityLevel::Low);
}

void DebugDeviceQualityLevel::OnSetQualityMiddleBtn() {
    SetLevel(EQualityLevel::Medium);
}

void DebugDeviceQualityLevel::OnSetQualityHightBtn() {
    SetLevel(EQualityLevel::High);
}

void DebugDeviceQualityLevel::SetLevel(EQualityLevel level) {
    // The service changes first, because RefreshView reads both the level and the row from it; the
    // other order would show the old ones. Edits not yet applied are overwritten when there is a
    // row in force.
    QualitySettingService::SetQualityLevel(level);
    RefreshView();
}

void DebugDeviceQualityLevel::OnClose() {
    // Only hides the panel; it stays made, with its connections, for the next time it is shown.
    SetActive(false);
}

void DebugDeviceQualityLevel::Bloom(bool) {}

}  // namespace qv
