/*
 * Removes placed objects that sink into a wide, flat trigger box under the map. CreateTrigger
 * builds the box with a listener that remembers its world's owner, and PlaceTrigger sets its
 * height, again whenever the setting changes. On entry, OnTrigger finds the entity behind the
 * collider, passes over avatars, and lets the owner decide who may remove it. A holder that would
 * be left empty can go along with it.
 */
#include "world/settings/fallen_parts_destroy.h"

#include "core/object_model/class_index.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/collider.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/roles.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

// Centred on x and z, so the box covers -1024 to 1024 on both.
constexpr Vector3 kTriggerSize{2048, 100, 2048};

// Both an avatar itself and a single body part count, as either may be the entity behind the
// collider.
bool BelongsToAvatar(const QVEntity& entity) {
    const auto* part = entity.As<QVScenePrimitive>();
    return entity.IsKindOf(QVAvatarIndex) || (part && part->IsBodyPart());
}

void DestroyMembers(const WeldedAssembly& assembly) {
    // A copy, because the order is reversed in place and the loop should not walk the assembly's
    // own list while members go.
    std::vector<QVScenePrimitive*> members = assembly.Members();
    std::reverse(members.begin(), members.end());
    for (QVScenePrimitive* member : members) {
        if (member->IsActive && member->IsMarkDestroyed()) member->Destroy();
    }
}

bool IsHolder(const QVEntity& entity) {
    return entity.IsKindOf(QVModelIndex) || entity.IsKindOf(QVToolIndex) || entity.IsKindOf(QVAccessoryIndex);
}

/// What goes with a fallen entity: the outermost model, tool or accessory above it decides, itself when it would be
/// left empty, else the fallen entity alone. A part alone in a model that shares a tool with nothing goes with the
/// tool.
QVEntity& WithEmptiedHolder(QVEntity& fallen) {
    QVEntity* target = &fallen;
    // Each holder on the way up overrides the verdict of the one below. Take a part alone in a
    // tool, and the tool beside another part in a model: the tool has 1 child and becomes the
    // target, then the model has 2 and sets it back to the part.
    for (QVEntity* above = fallen.GetParent(); above; above = above->GetParent()) {
        if (IsHolder(*above)) target = above->GetChildren().size() < 2 ? above : &fallen;
    }
    return *target;
}

}  // namespace

Node& FallenPartsDestroy::CreateTrigger(int32_t owner) {
    Node& node = EngineObjectFactory::CreateGameObject("FallenPartsDestroy", owner);
    node.AddComponent<FallenPartsDestroy>(owner);
    node.SetLayer(LayerDefine::IgnoreCollisionLayer);
    node.AddComponent<physics::BoxCollider>(kTriggerSize).SetTrigger(true);
    return node;
}

void FallenPartsDestroy::PlaceTrigger(Node& trigger, float height) {
    // The position is the box's centre, hence half its height is taken off: for -64 the centre
    // lies at -114 and the box spans -164 to -64.
    trigger.SetPosition({0, height - kTriggerSize.y / 2, 0});
}

void FallenPartsDestroy::OnTrigger(physics::ContactPhase phase, physics::Collider&, physics::Collider& other) {
    if (phase != physics::ContactPhase::Enter) return;
    QVEntity* fallen = GameObjectExtensions::GetQVEntity(&other.GetNode());
    if (!fallen || !fallen->As<QVSceneInfo>() || BelongsToAvatar(*fallen)) return;

    if (owner_ == SERVER_OWNER) {
        if (const auto* assembly = fallen->As<WeldedAssembly>()) DestroyMembers(*assembly);
        fallen->Destroy();
    } else if (fallen->IsCreateByServer) {
        // Outside the server's world, an entity that the server created is left for the server to
        // remove.
        return;
    }
    // Scripts are told that the seat's driver has left; the occupant is 0 if the entity is no
    // WeldedSeat.
    if (fallen->IsKindOf(QVVehicleSeatIndex)) {
        const auto* seat = fallen->As<WeldedSeat>();
        LuaCmdService::CallLuaEvent(fallen->owner, LuaCmdService::OnlyEventType, QVEventType::onLeaveDriveState,
                                    seat ? seat->OccupantGuid() : 0, fallen->GetGuid());
    }
    if (!fallen->IsDestroyed()) WithEmptiedHolder(*fallen).Destroy();
}

}  // namespace qv
