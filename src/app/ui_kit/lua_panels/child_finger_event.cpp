/*
 * Times a press on a list entry and opens its detail through Lua once it has lasted long enough.
 * Pointer down claims the switch shared by the list, Update counts while the claim lasts, and
 * pointer up or the opened detail gives it back.
 */
#include "app/ui_kit/lua_panels/child_finger_event.h"

#include "app/ui_kit/lua_panels/lua_behaviour.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"

namespace qv {

// The copy starts with default values, so a press held here is not carried over.
void AvatarListSwitch::CloneOnto(Node& copy) const {
    copy.AddComponent<AvatarListSwitch>();
}

void ChildFingerEvent::CloneOnto(Node& copy) const {
    copy.AddComponent<ChildFingerEvent>();
}

void ChildFingerEvent::Start() {
    const Node* parent = GetNode().Parent();
    if (const Node* grandparent = parent ? parent->Parent() : nullptr) {
        // Without a switch there, the entry ignores presses.
        _switch = grandparent->GetComponent<AvatarListSwitch>();
    }
}

void ChildFingerEvent::OnPointerDown(ui::PointerEventData&) {
    if (!_switch || _switch->isFingerDown) return;
    _switch->isFingerDown = true;
    ifClickSelf = true;
}

void ChildFingerEvent::OnPointerUp(ui::PointerEventData&) {
    if (_switch) _switch->isFingerDown = false;
    ifClickSelf = false;
    downTime = 0;
}

void ChildFingerEvent::OnPointerClick(ui::PointerEventData&) {}

void ChildFingerEvent::Update() {
    if (!_switch || !_switch->isFingerDown || !ifClickSelf) return;
    downTime += static_cast<float>(Clock::DeltaTime());
    if (downTime < kLongPress) return;
    // Released before the call, so one press opens the detail once even if the finger stays down.
    // With frames of 0.2 seconds it opens on the third, at 0.6.
    _switch->isFingerDown = false;
    ifClickSelf = false;
    downTime = 0;
    // Lua holds no picture, so the entry's image node stands for the picture it shows.
    const Node* parent = GetNode().Parent();
    if (LuaBehaviour::CallLua()) {
        LuaBehaviour::CallLua()(
            "FrameworkShopUtil", "displayCommodityDetail",
            {ScriptValue(parent ? parent->Name() : std::string()), NodeValue(GetNode().Find("Image"))});
    }
}

}  // namespace qv
