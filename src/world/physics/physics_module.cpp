#include "world/physics/physics_module.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/vehicle_messages.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/collisions/collision_collector.h"
#include "world/physics/collisions/collision_listeners.h"
#include "world/physics/forces/constant_force.h"
#include "world/physics/game_update_service.h"
#include "world/physics/wheels/wheel.h"
#include "world/physics/wheels/wheel_messages.h"

namespace qv {
namespace {

void OnClientCollision(const CS_PlayerCollsionCallBack& report, int32_t /*sender*/) {
    const auto find = [](int32_t guid) { return CoreFunction::GetQVEntityByGuid(guid, SERVER_OWNER); };
    const QVEntity* receiver = find(report.Guid1);
    if (!receiver || !find(report.Guid2) || !find(report.Guid3)) return;
    if (const auto* part = receiver->As<QVScenePrimitive>(); part && !part->PhysicsProperty.IsCollisionCallBack())
        return;
    LuaCmdService::CallLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, QVEventType::Lua_Event_Collision,
                                report.Type, report.Guid1, report.Guid2, report.Guid3);
}

void ConnectCollisions() {
    PartHooks& parts = PartHooks::Get();
    parts.addCollisionListener = [](Node& node) -> Component& { return node.AddComponent<BehaviourCallBack>(); };
    parts.addCollisionStayListener = [](Node& node) -> Component& {
        return node.AddComponent<CollisionStayCallBack>();
    };
    GameUpdateHooks::Get().executeCollisions.Connect([] { CollisionCollector::Instance().Execute(); }).Detach();
    ObjectHooks::Get().worldsCleared.Connect([] { CollisionCollector::Instance().Clear(); }).Detach();
    CmdProcessSystems::On<CS_PlayerCollsionCallBack>(MsgType::MsgTypeCsSyncPlayerCollsionCallBackMsg,
                                                     OnClientCollision);
}

}  // namespace

void RegisterPhysicsClasses() {
    RegisterEntityClass<QVWheel>(QVWheelIndex);
    RegisterEntityClass<QVConstantForce>(QVConstantForceIndex);
    RegisterEntityClass<QVConstantTorque>(QVConstantTorqueIndex);
}

void ConnectPhysics() {
    ConnectCollisions();
    ConnectWheelMessages();
}

}  // namespace qv
