/*
 * Connects the engine button on a widget's node to script events. The widget's Awake wakes the
 * image first and then the button component, which, except on a server, hooks OnClick to the
 * control. A click then goes through the shared ButtonHooks, acceptsClick before clicked, and only
 * afterwards reaches the scripts. OnRemove takes the listeners off the control again.
 */
#include "ui/widgets/button.h"

#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "ui/widgets/selectable_rows.h"

namespace qv {

QVUiButtonComponent::QVUiButtonComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiButtonComponent>()) {
    NeverNavigate();
    LeavePressedSpriteUncounted();
}

void QVUiButtonComponent::Describe(Schema<QVUiButtonComponent>& s) {
    using Self = QVUiButtonComponent;
    using Old = legacy::UiButtonComponent;
    s.Component("UiButton", UiButtonComponentIndex);
    DescribeSelectable<Self, Old>(s, KeysInNameOrder(20, 24, 25));
    s.Field("OnClickEvent", Key{19}, &Self::OnClickEvent).ReadOnly().Legacy(&Old::OnClickEvent);
    s.Dropped<std::string>("DisabledTrigger", Key{4});
    s.Dropped<float>("FadeDuration", Key{5});
    s.Dropped<std::string>("HighlightedTrigger", Key{9});
    s.Dropped<std::string>("NormalTrigger", Key{13});
    s.Dropped<std::string>("PressedTrigger", Key{17});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{26});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{27});
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{28});
    s.Dropped<Vector3>("NormalImageColor", Key{29});
}

void QVUiButtonComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    const auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    if (!node) return;
    auto& button = node->GetOrAddComponent<ui::Button>();
    if (auto* image = node->GetComponent<ui::Image>()) button.SetTargetGraphic(image);
    // GetOrAddComponent may hand back a button that is already there, so listeners left on it are
    // dropped before ours is added; otherwise one click could be answered twice.
    button.onClick.DisconnectAll();
    clicks_ = button.onClick.Connect([this] { OnClick(); });
    Bind(&button);
}

void QVUiButtonComponent::OnClick() {
    const QVEntity& button = Entity();
    // A button on a part's face takes only the clicks of a player who stands close enough.
    if (const auto& accepts = ButtonHooks::Get().acceptsClick; accepts && !accepts(button)) return;
    // The clicked hook may destroy the button. The handle can tell that it did, which the plain
    // reference `button` cannot, and nothing below may touch the button then.
    const Handle<QVEntity> kept = Entity();
    if (const auto& clicked = ButtonHooks::Get().clicked) clicked(button);
    if (!kept || kept->IsDestroyed()) return;
    const int32_t guid = button.GetGuid();
    LuaCmdService::CallLuaEvent(button.owner, LuaCmdService::ConcatGuid, QVEventType::UiButton_OnClick_, guid, guid);
    if (!OnClickEvent().empty()) {
        LuaCmdService::ProcessLuaEvent(button.owner, LuaCmdService::OnlyEventType, OnClickEvent(), guid);
    }
}

ButtonHooks& ButtonHooks::Get() {
    static ButtonHooks hooks;
    return hooks;
}

void QVUiButton::Awake() {
    QVBaseUi::Awake();
    UiImage.Awake();
    UiButton.Awake();
    // In the editor, outside play, the screen's buttons keep still while those in the world react.
    UiButton.Enable.Set(!IsNormalUI(this) || CoreFunction::IsRunPlay());
}

void QVUiButton::OnRemove() {
    QVBaseUi::OnRemove();
    // On a server the component's Awake returns before Bind, so there may be no control to clear
    // here.
    if (auto* button = static_cast<ui::Button*>(UiButton.Control())) button->onClick.DisconnectAll();
}

}  // namespace qv
