#pragma once

#include <memory>
#include <string>

#include "app/ui_kit/panels/popup_panel.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/pointer_events.h"
#include "scripting/host/lua/ref.h"

namespace qv::ui {
class Button;
class Scrollbar;
class Text;
struct Sprite;
}  // namespace qv::ui

namespace qv {

/// A label that turns light blue under the pointer and white again when it leaves.
class MouseEnterColorChange final : public Behaviour,
                                    public ui::PointerEnterHandler,
                                    public ui::PointerExitHandler,
                                    public ui::PointerClickHandler {
public:
    using MouseEnterEventDelegate = Signal<ui::PointerEventData&>;
    using MouseExitEventDelegate = Signal<ui::PointerEventData&>;
    using ClickTextHandler = std::function<void()>;

    MouseEnterEventDelegate MouseEnterListenerEvent;
    MouseExitEventDelegate MouseExitListenerEvent;
    ClickTextHandler OnClickText;
    /// The world whose label this is: 0 any, else the server's or the client's. Only there does it light up.
    int owner = 0;

    /// Light blue while pointed at, white otherwise.
    void ChangeColor(bool isPoint);
    ui::Text* text() const { return text_.Get(); }

    void OnPointerEnter(ui::PointerEventData& data) override;
    void OnPointerExit(ui::PointerEventData& data) override;
    void OnPointerClick(ui::PointerEventData& data) override;

private:
    void Start() override;
    void CloneOnto(Node& copy) const override;

    Handle<ui::Text> text_;
};

/// A button that tells the client world's scripts, by the event `CallBackEvent`, that it was pressed, with its own
/// name. It takes its place in its parent at the begin shares plus their offsets.
class ButtonController final : public BaseController, public ui::PointerDownHandler {
public:
    ui::Text* ButtonText() const { return buttonText_.Get(); }

    void OnPointerDown(ui::PointerEventData& data) override;

private:
    void OnCreate() override;
    void Start() override;
    void CloneOnto(Node& copy) const override;

    Handle<ui::Text> buttonText_;
};

/// Lets every pointer ray through the graphic of its object, to whatever lies beneath.
class CancelUIClickEvent final : public Component, public ui::RaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

private:
    void CloneOnto(Node& copy) const override;
};

/// A click area that asks the application's modules to close their search.
class UIClosePanel final : public Behaviour, public ui::PointerClickHandler {
public:
    void OnPointerClick(ui::PointerEventData& data) override;

private:
    void CloneOnto(Node& copy) const override;
};

/// Spins its object clockwise by 5 degrees a frame, whatever the frame's length.
class UIRotation final : public Behaviour {
public:
    /// Degrees about z, accumulated.
    float angleSpeed = 0;

    Node* Trans() const { return trans_.Get(); }

private:
    void Start() override;
    void Update() override;
    void CloneOnto(Node& copy) const override;

    Handle<Node> trans_;
};

/// The resend countdown of a send-code button: it shows the whole seconds left, then gives the button back and hides.
class CountDown final : public Behaviour {
public:
    /// The button held back meanwhile; may be unset.
    Handle<ui::Button> sendCodeBtn;
    /// True while counting.
    bool IsTrue = false;
    /// Seconds left.
    float Times = 60;

    ui::Text* _time() const { return time_.Get(); }

private:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

    Handle<ui::Text> time_;
};

/// Tells Lua when a drag of its list ends with the list's scrollbar at 0.
class LoadGameCellSprite final : public Behaviour, public ui::EndDragHandler {
public:
    /// (true): a drag ended at the scrollbar's 0 end.
    lua::Ref luaDragFunction;
    /// Held for the modules; never called here.
    lua::Ref luaDragEndFunction;
    Handle<ui::Scrollbar> bar;

    void OnEndDrag(ui::PointerEventData& data) override;
};

/// A QR code's picture and what it was made from.
struct QRCode {
    QRCode(int source, std::shared_ptr<const ui::Sprite> sprite) : source(source), sprite(std::move(sprite)) {}

    /// A code of `text`, `side` pixels square. Throws std::invalid_argument for a text that no code holds.
    static QRCode Make(int source, std::string_view text, int side);

    int source;
    std::shared_ptr<const ui::Sprite> sprite;
};

}  // namespace qv
