/*
 * Small interface behaviours that turn pointer events and frame updates into colours, script
 * calls, rotation and a countdown. They share no state with each other. Those that work on other
 * components keep them in handles and test them at use, so a missing label or button drops just
 * that effect. Script code is reached by a client event, by a call into the application's modules
 * or by a held Lua function.
 */
#include "app/ui_kit/behaviours/pointer_behaviours.h"

#include <cmath>

#include "app/session/game_session_hooks.h"
#include "core/object_model/entity_manager.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "resources/import/qr_code.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

void MouseEnterColorChange::Start() {
    // Includes inactive children, so a label that is hidden at the start is found too.
    text_ = GetNode().GetComponentInChildren<ui::Text>(Inactive::Include);
}

void MouseEnterColorChange::CloneOnto(Node& copy) const {
    // The copy gets the owner alone; listeners and `OnClickText` stay with the original, and the
    // copy looks up its own label when it starts.
    copy.AddComponent<MouseEnterColorChange>().owner = owner;
}

void MouseEnterColorChange::ChangeColor(bool isPoint) {
    ui::Text* label = text_.Get();
    if (!label) return;
    label->SetColor(isPoint ? Color(96 / 255.0f, 179 / 255.0f, 1, 1) : Color(1, 1, 1, 1));
}

void MouseEnterColorChange::OnPointerEnter(ui::PointerEventData& data) {
    // Listeners hear of the pointer whatever the world; the owner limits just the colour. With
    // owner 1 and a current scene type of 2 they are told, but the label stays white.
    if (MouseEnterListenerEvent.HasListeners()) MouseEnterListenerEvent.Emit(data);
    if (owner == 0 || owner == QVEntityManager::CurSceneType()) ChangeColor(true);
}

void MouseEnterColorChange::OnPointerExit(ui::PointerEventData& data) {
    if (MouseExitListenerEvent.HasListeners()) MouseExitListenerEvent.Emit(data);
    // Not limited by the owner, so a label lit before the scene type changed still turns white.
    ChangeColor(false);
}

void MouseEnterColorChange::OnPointerClick(ui::PointerEventData&) {
    if (OnClickText) OnClickText();
}

void ButtonController::OnCreate() {
    const Node* label = GetNode().Find("Text");
    buttonText_ = label ? label->GetComponent<ui::Text>() : nullptr;
}

void ButtonController::Start() {
    rectTransform = ui::RectTransform::Of(GetNode());
    ui::RectTransform* rect = rectTransform.Get();
    const Node* parent = GetNode().Parent();
    const ui::RectTransform* parentRect = parent ? ui::RectTransform::Of(*parent) : nullptr;
    if (!rect || !parentRect) return;
    const Vector2 size = parentRect->Size();
    // With a parent 400 wide, a share of 0.5 and an offset of 10, x is 400 * 0.5 + 10 = 210. It is
    // worked out once, so a later change of the parent's size does not move the button.
    rect->SetAnchoredPosition3D({size.x * BeginX + OffsetBeginX, size.y * BeginY + OffsetBeginY, 0});
    GetNode().SetLocalScale({1, 1, 1});
}

void ButtonController::CloneOnto(Node& copy) const {
    CopyPlacementTo(copy.AddComponent<ButtonController>());
}

void ButtonController::OnPointerDown(ui::PointerEventData&) {
    // Sent on the press, without waiting for the release.
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, CallBackEvent, GetNode().Name());
}

bool CancelUIClickEvent::IsRaycastLocationValid(Vector2) const {
    return false;
}

void CancelUIClickEvent::CloneOnto(Node& copy) const {
    copy.AddComponent<CancelUIClickEvent>();
}

void UIClosePanel::CloneOnto(Node& copy) const {
    copy.AddComponent<UIClosePanel>();
}

void UIClosePanel::OnPointerClick(ui::PointerEventData&) {
    CallApplicationLua({"Game", "CloseSearch"}, {});
}

void UIRotation::Start() {
    trans_ = &GetNode();
}

void UIRotation::CloneOnto(Node& copy) const {
    copy.AddComponent<UIRotation>();
}

void UIRotation::Update() {
    Node* node = trans_.Get();
    if (!node) return;
    // The field holds the angle itself, not a speed: from 0 it reads -15 after three frames, and a
    // full turn takes 72.
    angleSpeed -= 5;
    node->SetLocalRotation(Quaternion::Euler(0, 0, angleSpeed));
}

void CountDown::OnCreate() {
    IsTrue = true;
    time_ = GetNode().GetComponent<ui::Text>();
}

void CountDown::OnEnable() {
    IsTrue = true;
    // Each showing starts again from 60, which is what makes the countdown reusable after `Update`
    // has hidden it.
    Times = 60;
}

void CountDown::Update() {
    if (!IsTrue) return;
    Times -= Clock::DeltaTime();
    // The fraction is cut off, so 59.98 shows as "59s" and the last second shows as "0s".
    if (ui::Text* label = time_.Get()) label->SetText(std::to_string(static_cast<int>(std::trunc(Times))) + "s");
    if (Times > 0) return;
    if (ui::Button* button = sendCodeBtn.Get()) button->SetInteractable(true);
    IsTrue = false;
    GetNode().SetActive(false);
}

void LoadGameCellSprite::OnEndDrag(ui::PointerEventData&) {
    const ui::Scrollbar* scrollbar = bar.Get();
    // The match is exact: a drag that ends at 0.01 is not reported.
    if (scrollbar && scrollbar->Value() == 0 && luaDragFunction) luaDragFunction.Call(true);
}

QRCode QRCode::Make(int source, std::string_view text, int side) {
    auto texture = std::make_shared<render::Texture>(MakeQrImage(text, side), render::TextureOptions{.mipmaps = false});
    // Nearest filtering without mipmaps keeps the edges between dark and light squares sharp when
    // the picture is scaled.
    texture->filter = render::TextureFilter::Nearest;
    return QRCode(source, ui::Sprite::Make(std::move(texture)));
}

}  // namespace qv
