#pragma once

#include <functional>

#include "core/object_model/entity.h"
#include "core/object_model/placed/scene_info.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"
#include "engine/ui/rect_flip.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

namespace ui {
class Selectable;
}

/// The control of type `Control` on the widget's node, added when missing, or null without a node.
template <class Control>
Control* BindControl(QVEntity& widget) {
    auto* object = widget.As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    return node ? &node->GetOrAddComponent<Control>() : nullptr;
}

/// Stores each new value of a control with `store` and then raises `event` with the widget's GUID and the value in
/// the scripts of the widget's side. The program's changes count as much as the player's.
template <class Value, class Store>
void ReportValueChanges(Signal<Value>& changed, QVEntity& widget, QVEventType event, Store store) {
    changed.DisconnectAll();
    changed
        .Connect([kept = Handle<QVEntity>(&widget), event, store](Value value) {
            QVEntity* entity = kept.Get();
            if (!entity) return;
            const int32_t owner = entity->owner;
            const int32_t guid = entity->GetGuid();
            store(*entity, value);
            LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, event, guid, value);
        })
        .Detach();
}

/// Gives a slider or scrollbar its stored direction through `set(direction, flipLayout)`. Waking, the layout is
/// already the stored one and the stored size stays; a change flips the layout, and the stored size follows it.
void ShowRangeDirection(ui::Selectable& control, QVEntity& widget, DirectionSlider direction, bool waking,
                        const std::function<void(ui::Direction, bool)>& set);

}  // namespace qv
