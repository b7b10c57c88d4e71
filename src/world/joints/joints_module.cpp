/*
 * Ties joints, assemblies, wheels and forces into the rest of the program. JointsModule only hands
 * out four functions, and nothing happens until its caller runs them: they register the classes,
 * declare the events, connect the handlers and bind the script functions. From then on control
 * arrives through hooks and one client message, and the small handlers pass it on to the
 * assemblies. Around a room's snapshot they work as a pair: the server's assemblies are settled
 * when it starts and announced once it is sent.
 */
#include "world/joints/joints_module.h"

#include <mutex>

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/room_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "world/joints/body_lookup.h"
#include "world/joints/connect_point.h"
#include "world/joints/forces/constant_force.h"
#include "world/joints/forces/explosion.h"
#include "world/joints/joint_events.h"
#include "world/joints/kinds/character_joint.h"
#include "world/joints/kinds/fixed_joint.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/kinds/rod_joint.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/kinds/slider_joint.h"
#include "world/joints/kinds/spring_joint.h"
#include "world/joints/ownership/heap_body_helper.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/joints/wheels/wheel.h"
#include "world/joints/wheels/wheel_messages.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/game_update_service.h"

#include "scripting/api/script_api.h"
#include "world/joints/script_functions/script_functions.h"

namespace qv {
namespace {

// All of this is static state, which outlives the entities of a world. Left alone, deletions and
// assemblies noted for the old world would still be there in the next one. The tables of both
// owners are emptied, whichever of them this process has filled.
void ResetJoints() {
    QVSplitJoint::waitDestroy = false;
    QVSplitJoint::ClearDeletions();
    QVSplitParent::SyncSplitParentPos = true;
    QVSplitParent::ClearDic(SERVER_OWNER);
    QVSplitParent::ClearDic(CLIENT_OWNER);
    HeapBodyHelper::ClearHeap();
}

void SettleServerAssemblies() {
    // Deletions go first, so that the trees are then worked out without the joints that are on
    // their way out.
    QVSplitJoint::DeleteJoints(SERVER_OWNER);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
}

void AnnounceAssembly(int32_t uid, QVEntity& entity) {
    // The hook hands over entities of other classes as well; those are passed over.
    if (const auto* assembly = entity.As<QVSplitParent>()) assembly->SplitTree.SendSplitFinish(uid);
}

/// A part can sleep without leaving its assembly, as in a backpack. Its new node has to be hung in again.
void RehangMember(QVScenePrimitive& part) {
    // A part that belongs to no assembly gives null here and needs nothing.
    if (QVSplitParent* assembly = PhysicsHelper::GetSplitTreeEntity(&part)) assembly->AddUpdateEntity();
}

/// The renderer follows the members' nodes by itself.
void MarkRefreshed(QVBasePrimitive& object) {
    // The assignment runs from right to left and clears both flags. Objects that are not
    // assemblies are left as they are.
    if (auto* assembly = object.As<WeldedAssembly>()) assembly->dirty = assembly->isForceUpadate = false;
}

void OnSplitFinish(const SC_SplitParentTo& message) {
    // The message is for a client, so the GUID is looked up among the client's entities. One that
    // finds no assembly is ignored.
    if (auto* assembly = QVEntityManager::GetQVEntityByGuid<QVSplitParent>(message.Guid, CLIENT_OWNER)) {
        assembly->OnSplitFinish();
    }
}

}  // namespace

void RegisterJointClasses() {
    RegisterEntityClass<QVJoint>();
    RegisterEntityClass<QVCharacterJoint>();
    RegisterEntityClass<QVFixedJoint>();
    RegisterEntityClass<QVHingeJoint>();
    RegisterEntityClass<QVRodJoint>();
    RegisterEntityClass<QVRopeJoint>();
    RegisterEntityClass<QVSliderJoint>();
    RegisterEntityClass<QVSplitJoint>();
    RegisterEntityClass<QVSpringJoint>();
    RegisterEntityClass<QVSplitParent>();
    RegisterEntityClass<QVConnectPoint>();
    RegisterEntityClass<QVWheel>();
    RegisterEntityClass<QVConstantForce>();
    RegisterEntityClass<QVConstantTorque>();
    RegisterEntityClass<QVExplosion>();
}

void ConnectJoints() {
    static std::once_flag wheels;
    // The flag lets the wheels connect on the first call only, even if several threads arrive
    // together.
    std::call_once(wheels, ConnectWheelMessages);
    // A local static is set up once, when control first gets here, and lives until the program
    // ends. Later calls therefore connect none of these handlers a second time, and the
    // subscriptions are held throughout.
    static const Subscription subscriptions[] = {
        GameUpdateHooks::Get().refreshSplitParent.Connect(MarkRefreshed),
        PartHooks::Get().woke.Connect(RehangMember),
        RoomHooks::Get().snapshotStarting.Connect(SettleServerAssemblies),
        RoomHooks::Get().snapshotSent.Connect(AnnounceAssembly),
        ObjectHooks::Get().worldsCleared.Connect(ResetJoints),
    };
    ClientCmdProcessSystem::On<SC_SplitParentTo>(OnSplitFinish);
}

void BindJointsScripts(ScriptApi& api) {
    BindJoints(api);
    BindBodyLookup(api);
    BindOwnership(api);
}

/// The events that joints and explosions raise to scripts.
void DeclareJointEvents() {
    // Static, so that the table stays valid after this function has returned.
    static constexpr EventMeaning kEvents[] = {
        {kJointBroke, "QV_EVENT_JointBreak", false, "part, connected part, joint", "a joint broke"},
        {kExplosionHit, "Lua_EVENT_Explosion_Hit", false, "explosion, part, distance in m",
         "an explosion reached a part"},
    };
    DeclareEvents(kEvents);
}

Module JointsModule() {
    return {.classes = RegisterJointClasses,
            .events = DeclareJointEvents,
            .connect = ConnectJoints,
            .scripts = BindJointsScripts};
}

}  // namespace qv
