#pragma once

#include <functional>
#include <string>

#include "core/object_model/components/official_tag_component.h"
#include "resources/store/asset_counters.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"
#include "ui/widgets/selectable_component.h"

namespace qv {

/// What a button shows in each state and what its click raises.
class QVUiButtonComponent : public QVUiSelectableComponent {
public:
    explicit QVUiButtonComponent(QVEntity& entity);
    static void Describe(Schema<QVUiButtonComponent>& s);

    /// An event of that name is raised with the button after every click; none when empty.
    Property<std::string> OnClickEvent{this};

    /// Binds the button of the widget's node, adding one that tints the node's image, and applies every value.
    void Awake();

private:
    friend class QVUiButton;

    void OnClick();

    Subscription clicks_;
};

/// A widget that scripts use for clicks. Each accepted click raises the button's Click event (52) and then the event
/// that OnClickEvent names.
class QVUiButton : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiButton", QVUiButtonIndex); }
    QVUiImageComponent UiImage{*this};
    QVUiButtonComponent UiButton{*this};

    /// Called with the button when the pointer enters it, while it listens for the mouse entering.
    std::function<void(QVUiButton&)> OnMouseEnter;
    /// Called with the button when the pointer leaves it, while it listens for the mouse leaving.
    std::function<void(QVUiButton&)> OnMouseLeave;

    void Awake() override;
    /// Lets go of the engine button's click listeners.
    void OnRemove() override;
    bool CheckPointerTransmit() const override { return true; }
    void OnReVisibleComponentColorNormal() override { UiButton.ReVisibleSetNormalColor(); }
    /// The pictures of its states, then its background, before it wakes.
    void PreLoad() override {
        UiButton.PreLoad();
        UiImage.PreLoad();
    }
};

/// What the folders above decide about clicks.
struct ButtonHooks {
    /// Whether a click on this button counts; unset, every click does.
    std::function<bool(const QVEntity& button)> acceptsClick;
    /// Told of every click that counts, before the button's scripts hear of it.
    std::function<void(const QVEntity& button)> clicked;

    static ButtonHooks& Get();
};

}  // namespace qv
