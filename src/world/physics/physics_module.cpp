/*
 * Wires contacts and the navigation mesh into the hooks of other folders, and offers that wiring
 * as one module. Parts obtain their collision listeners through functions set here, and their mesh
 * changes are passed on to the navigation builder. Clearing the worlds empties both the collision
 * collector and the builder. Contact reports from clients are checked against the sender's rights
 * before they reach scripts as kCollision events.
 */
#include "world/physics/physics_module.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/vehicle_messages.h"
#include "net/room/sender_rights.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/events/script_messages.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/collisions/collision_collector.h"
#include "world/physics/collisions/collision_listeners.h"
#include "world/physics/game_update_service.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/physics/physics_events.h"

#include "scripting/api/script_api.h"
#include "world/physics/script_functions/script_functions.h"

namespace qv {
namespace {

/// Whether the entity, or an object above it, is the sender's avatar or simulated by the sender.
bool MayReportContactOf(int32_t sender, const QVEntity* entity) {
    // The walk begins at the entity itself and climbs to the root, so a body part is accepted
    // through the avatar above it. A null entity gives false.
    for (; entity; entity = entity->GetParent()) {
        if (const auto* object = entity->As<QVSceneInfo>(); object && MayReportAvatar(sender, *object)) return true;
    }
    return false;
}

/// Our clients never send these, but a client may speak only of contacts that its own avatar or bodies took part in.
void OnClientCollision(const CS_PlayerCollsionCallBack& report, int32_t sender) {
    // Guids from the message are looked up in the server world only.
    const auto find = [](int32_t guid) { return CoreFunction::GetQVEntityByGuid(guid, SERVER_OWNER); };
    const QVEntity* receiver = find(report.Guid1);
    const QVEntity* other = find(report.Guid2);
    // All three guids must resolve, although the third entity is not examined further; scripts are
    // handed its guid as well.
    if (!receiver || !other || !find(report.Guid3)) return;
    // One side is enough: a sender's avatar touching a part that the sender does not simulate
    // passes through the second test.
    if (!MayReportContactOf(sender, receiver) && !MayReportContactOf(sender, other)) return;
    // Only a part can be refused here for not wanting callbacks; a receiver of another kind goes
    // on to the event.
    if (const auto* part = receiver->As<QVScenePrimitive>(); part && !part->PhysicsProperty.IsCollisionCallBack())
        return;
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, kCollision, report.Type, report.Guid1,
                                report.Guid2, report.Guid3);
}

void ConnectCollisions() {
    PartHooks& parts = PartHooks::Get();
    // These two are single function slots, not signals: assigning again would replace the listener
    // factory rather than add a second one.
    parts.addCollisionListener = [](Node& node, bool sendToChild) -> Component& {
        BehaviourCallBack& listener = node.AddComponent<BehaviourCallBack>();
        listener.IsSendToChild = sendToChild;
        return listener;
    };
    parts.addCollisionStayListener = [](Node& node) -> Component& {
        return node.AddComponent<CollisionStayCallBack>();
    };
    // A subscription ends when its object dies, and this one is a temporary; Detach lets the
    // connection outlast the statement. The other connections here need it for the same reason.
    ObjectHooks::Get().worldsCleared.Connect([] { CollisionCollector::Instance().Clear(); }).Detach();
    CmdProcessSystems::On<CS_PlayerCollsionCallBack>(OnClientCollision);
}

void ConnectNavigation() {
    PartHooks& parts = PartHooks::Get();
    parts.meshSet
        .Connect([](QVScenePrimitive& part, const render::MeshPtr& mesh) {
            QVNavMeshBuilder::Instance().StashMeshObj(&part, mesh);
        })
        .Detach();
    // A part that falls asleep leaves the bake sources, and comes back when meshSet is raised for
    // it again.
    parts.fallingAsleep.Connect([](QVScenePrimitive& part) { QVNavMeshBuilder::Instance().PopMeshObj(&part); })
        .Detach();
    ObjectHooks::Get().worldsCleared.Connect([] { QVNavMeshBuilder::Instance().Clear(); }).Detach();
}

}  // namespace

// Each call connects the signals anew, so a second call would make every connected handler run
// twice.
void ConnectPhysics() {
    GameUpdateHooks::Get().flushLuaMsgs.Connect(ScriptMessages::Flush).Detach();
    ConnectCollisions();
    ConnectNavigation();
}

void BindPhysicsScripts(ScriptApi& api) {
    BindRays(api);
    BindPhysicsHelper(api);
    BindTouches(api);
}

/// The events that contacts raise to scripts.
void DeclarePhysicsEvents() {
    // Static, so the table stays valid after this function returns.
    static constexpr EventMeaning kEvents[] = {
        {kCollision, "Lua_Event_Collision", false, "kind, part, toucher, other",
         "a contact of a part whose IsCollisionCallBack is set: kind 0 touch and 2 its end between two solid "
         "bodies, 3 and 5 the same where one is a trigger, as an avatar's body parts are, so that an avatar's "
         "touches come as 3 and 5 only; toucher is the avatar for any of its body parts, else other. Also heard "
         "under `EventManager.ConcatKey(58, part)`, whose handler gets all four values"},
    };
    DeclareEvents(kEvents);
}

// Only hands over the three functions; nothing is connected or bound until they are called.
Module PhysicsModule() {
    return {.events = DeclarePhysicsEvents, .connect = ConnectPhysics, .scripts = BindPhysicsScripts};
}

}  // namespace qv
