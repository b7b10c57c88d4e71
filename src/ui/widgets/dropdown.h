#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/scene/signal.h"
#include "resources/store/asset_counters.h"
#include "scripting/host/events/event_type.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"
#include "ui/widgets/selectable_component.h"
#include "ui/widgets/widget_parts.h"

namespace qv {

/// The number under which scripts hear that a player picked an option of a dropdown; the folder's module declares what
/// it means. Never renumber: scripts rely on it.
inline constexpr auto kDropdownPicked = QVEventType{53};

namespace ui {
class Dropdown;
}

/// The options of a dropdown, the one chosen, and the widgets below it that it is made of: the list that opens, the
/// caption that shows the choice, and the row that the list copies for each option. A pick raises the dropdown's
/// event (53) with the option's number counted from 1, while `value` counts from 0.
class QVUiDropdownComponent : public QVUiSelectableComponent {
public:
    explicit QVUiDropdownComponent(QVEntity& entity);
    static void Describe(Schema<QVUiDropdownComponent>& s);

    /// The chosen option, from 0. Setting it picks the option, as the player would.
    Property<int32_t> value{this};
    Property<std::string> TextOption{this, "Option A"};
    Property<std::string> SpriteName{this};
    /// The texts of the options; an entry that is missing for a counted option is filled in with "Option n".
    Property<std::vector<std::string>> OptionsList{this, {"Option 1", "Option 2", "Option 3"}};
    /// How many options there are; the lists are cut or filled to it.
    Property<int32_t> DropdownItemCount{this, 3};
    /// Asset ids of the options' pictures; an empty one takes the picture of the row's image.
    Property<std::vector<std::string>> OptionsSpriteList{this, {"", "", ""}};
    /// GUIDs of the parts below it, which the built-in dropdown's parts carry until a copy gives them new ones.
    Property<int32_t> Template{this, -92152838};
    Property<int32_t> CaptionText{this, 1454315728};
    Property<int32_t> CaptionImage{this, -303625755};
    Property<int32_t> ItemText{this, 1609095144};
    Property<int32_t> ItemImage{this, -1042587820};

    /// Binds the dropdown of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    void Asleep();
    /// The bound control, or null.
    ui::Dropdown* Bound() const { return control_.Get(); }

    void OnDescendantRemoved(const QVEntity& descendant);
    void OnDescendantAdded(const QVEntity& descendant);

private:
    void ApplyValue();
    void SetOptionList();
    void ApplyTemplate();
    void ApplyCaptionText();
    void ApplyCaptionImage();
    void ApplyItemText();
    void ApplyItemImage();
    void OnPick(int index);
    /// The five parts in the order in which they are released and restored, with what follows each.
    std::array<std::pair<Property<int32_t>*, PartReference*>, 5> Parts();

    Handle<ui::Dropdown> control_;
    Subscription picks_;
    /// Counts the rebuilds of the options, so that a picture that arrives for an older list is dropped.
    uint32_t optionsBuilt_ = 0;
    PartReference templateLink_;
    PartReference captionTextLink_;
    PartReference captionImageLink_;
    PartReference itemTextLink_;
    PartReference itemImageLink_;
};

/// A button that opens a list of options, of which the player picks one.
class QVUiDropdown : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiDropdown", QVUiDropdownIndex); }
    QVUiImageComponent UiImage{*this};
    QVUiDropdownComponent UiDropdown{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckPointerTransmit() const override { return true; }
    void OnReVisibleComponentColorNormal() override { UiDropdown.ReVisibleSetNormalColor(); }
    void DoDescendantRemoved(QVEntity& /*moved*/, QVEntity& descendant) override {
        UiDropdown.OnDescendantRemoved(descendant);
    }
    void DoDescendantAdded(QVEntity& /*moved*/, QVEntity& descendant) override {
        UiDropdown.OnDescendantAdded(descendant);
    }
    /// Its background and the pictures of its states, before it wakes.
    void PreLoad() override {
        UiImage.PreLoad();
        UiDropdown.PreLoad();
    }
};

}  // namespace qv
