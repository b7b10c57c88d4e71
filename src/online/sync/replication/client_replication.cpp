/*
 * Applies the server's replication messages to the client's world, finding each entity by GUID. A
 * creation fills an existing or blank entity and hangs it under its parent; if that parent is not
 * here yet, the entity goes into a waiting list that the creation, move and map-end handlers
 * share. The map's end places what still waits, runs listeners and scripts, and answers the
 * server; from then on each creation also adopts its own waiting children. Property, move,
 * deletion and transform messages about an unknown GUID change nothing.
 */
#include "online/sync/replication/client_replication.h"

#include <unordered_map>

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/runtime/app_const.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/guarded_call.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/output_msg_system.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/replication/created_entity.h"
#include "online/sync/replication/local_frame.h"
#include "online/sync/replication/scoped_flag.h"
#include "online/sync/replication/sync_services.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {
namespace {

using ClientCmdProcessSystem::On;
using ClientCmdProcessSystem::OnRaw;

template <class T = QVEntity>
T* Find(int32_t guid) {
    return QVEntityManager::GetQVEntityByGuid<T>(guid, CLIENT_OWNER);
}

bool IsInWorkspace(const QVEntity& entity) {
    return entity.GoTree.ServiceType() == FrameWorkType::WorkSpace;
}

void OnProperties(RecyclableByteBuffer& body) {
    QVEntity* entity = Find(body.ReadInt32());
    if (!entity) return;
    // The server picks the frame with the same test when it writes the body. Both ends must agree,
    // or an offset from the parent would be read as a world position.
    const ScopedFlag local(entity->isSerializeLocal, TravelsInLocalFrame(*entity));
    const ScopedFlag fromServer(entity->IsServerSyncProperty, true);
    entity->DeserializeByStream(body.Remaining());
}

/// The entity that a creation is to fill; null when the message is to be dropped.
QVEntity* FindOrMake(int32_t guid, int16_t classIndex) {
    // A creation for a GUID that is already here refreshes that entity in place, so a repeated
    // creation makes no duplicate.
    if (QVEntity* existing = Find(guid)) {
        // The client has made this animation itself, and the server is only echoing it.
        if (existing->IsKindOf(QVAnimationIndex)) return nullptr;
        const int16_t ownIndex = QVEntitySerializerHelper::GetEntityIndexByEntityType(*existing);
        if (ownIndex != classIndex)
            LogService::LogError("本地EntityIndex：{0} 目标index ={1} 不一致", ownIndex, classIndex);
        return existing;
    }
    QVEntity* blank = QVEntitySerializerHelper::MakeEntityByIndex(classIndex, CLIENT_OWNER);
    if (!blank) LogService::LogError("收到错误的创建EntityIndex：{0}", classIndex);
    return blank;
}

/// Entities made before their parent, by the GUID of that parent. A joiner gets the welded assemblies ahead of the
/// rest of the map, and the snapshot then says, in tree order, where each hangs; one that it does not place is placed
/// at its end. After the snapshot an orphan is placed as soon as its parent comes.
struct Orphans {
    // Handles, because an orphan may be destroyed while it waits; AdoptOrphans skips those.
    std::unordered_map<int32_t, std::vector<Handle<QVEntity>>> byParent;
    // While this is false, creations adopt nobody, which leaves the order among siblings to the
    // snapshot's own parent messages.
    bool isMapComplete = false;
};

// The first call subscribes, once; clearing the worlds then resets both the lists and the flag, so
// the next map starts as a fresh snapshot.
Orphans& Waiting() {
    static Orphans orphans;
    static const Subscription onCleared = ObjectHooks::Get().worldsCleared.Connect([] { orphans = {}; });
    return orphans;
}

// The flag follows the new parent, true under the workspace and false elsewhere, and is set first
// so that anything SetParent sets off already sees it.
void Place(QVEntity& entity, const QVEntity& parent) {
    entity.IsCreateByServer = IsInWorkspace(parent);
    entity.SetParent(&parent);
}

// Lists are keyed by the awaited parent, so all are searched. If entity 7 waits for 3 and is moved
// under 5, a leftover entry would pull it back under 3 once that is adopted for.
void Forget(const QVEntity& orphan) {
    for (auto& [parent, children] : Waiting().byParent) {
        std::erase_if(children, [&](const Handle<QVEntity>& child) { return child.Get() == &orphan; });
    }
}

void AdoptOrphans(const QVEntity& parent) {
    const auto waiting = Waiting().byParent.find(parent.GetGuid());
    if (waiting == Waiting().byParent.end()) return;
    // The list leaves the map before the first placement, so nothing that a placement sets off can
    // disturb this loop.
    const std::vector<Handle<QVEntity>> children = std::move(waiting->second);
    Waiting().byParent.erase(waiting);
    for (const Handle<QVEntity>& child : children) {
        if (QVEntity* entity = child.Get(); entity && !entity->IsDestroyed()) Place(*entity, parent);
    }
}

void AdoptAllOrphans() {
    // The keys are copied because AdoptOrphans erases from the map, and sorted so that the order
    // does not depend on hashing. Orphans whose parent is still unknown go on waiting.
    std::vector<int32_t> parents;
    for (const auto& [parent, children] : Waiting().byParent) parents.push_back(parent);
    std::ranges::sort(parents);
    for (const int32_t guid : parents) {
        if (const QVEntity* parent = Find(guid)) AdoptOrphans(*parent);
    }
}

void OnCreation(RecyclableByteBuffer& body) {
    // Reads in the order MakeCreationBody writes: 4 bytes of GUID, 2 of class index, 4 of parent
    // GUID, then the properties from byte 10 on.
    const int32_t guid = body.ReadInt32();
    const int16_t classIndex = body.ReadInt16();
    const int32_t parentGuid = body.ReadInt32();
    QVEntity* entity = FindOrMake(guid, classIndex);
    if (!entity) return;

    // Holds during the read; Place then overwrites it according to the parent, while an entity
    // without a parent here keeps it.
    entity->IsCreateByServer = true;
    ReadCreatedEntity(*entity, guid, body.Remaining(), true);
    entity->IsCreateByClient = false;

    if (const QVEntity* parent = Find(parentGuid)) {
        Place(*entity, *parent);
    } else {
        entity->ExceGotreeLogic();
        // A parent GUID of 0 names no parent, so such an entity does not wait.
        if (parentGuid != 0) Waiting().byParent[parentGuid].emplace_back(*entity);
    }
    if (Waiting().isMapComplete) AdoptOrphans(*entity);
}

void OnMove(const SC_ScSyncSetParentMsg& move) {
    QVEntity* entity = Find(move.Guid);
    const QVEntity* parent = Find(move.ParentId);
    if (!entity || !parent || (entity->IsCreateByClient && entity->IsKindOf(QVAnimationIndex))) return;
    // Comes after the checks: a move to an unknown parent has returned by now, and the orphan
    // keeps waiting for the parent its creation named.
    Forget(*entity);
    if (IsInWorkspace(*parent)) {
        entity->IsCreateByServer = true;
        for (QVEntity* descendant : entity->GetDescendants()) {
            if (!descendant->IsCreateByClient) descendant->IsCreateByServer = true;
        }
    }
    entity->SetParent(parent);
}

void OnDeletion(const SC_ScSyncDeleteMsg& deletion) {
    if (QVEntity* entity = Find(deletion.Guid)) entity->Destroy();
}

void OnMapEnd(RecyclableByteBuffer&) {
    Waiting().isMapComplete = true;
    // Runs before the event and the scripts, so that they find the orphans already under their
    // parents.
    AdoptAllOrphans();
    // The server waits for the answer before it sends any physics, so a failing listener must not cost it.
    GuardedCall("the end of the map", [] { QVEventService::SendIn(CLIENT_OWNER, EventTypeMapLoaded); });
    GuardedCall("the first local scripts", [] { LuaScriptManager::Instance().DoReplicatedFirst(CLIENT_OWNER); });
    ClientRoomHooks::Get().mapReceived.EmitGuarded();
    AppConst().SocketThreadNeedSleep = true;
    OutputMsgSystem::SendRaw(CLIENT_OWNER, kEveryPlayer, MsgType::MsgTypeCsSendMapEntityOver,
                             ByteConvert::GetBytes(QVGameMainPlayerService::sharedInstance().PlayerId));
}

void OnPosition(const SC_SyncPostionMsg& message) {
    if (auto* object = Find<QVBasePrimitive>(message.Guid)) object->Transform.SetWorldPosition(message.Postion);
}

void OnRotation(const SC_SyncRotationMsg& message) {
    if (auto* object = Find<QVBasePrimitive>(message.Guid)) object->Transform.SetWorldRotation(message.Rotation);
}

void OnScale(const SC_SyncScaleMsg& message) {
    if (auto* object = Find<QVBasePrimitive>(message.Guid)) {
        object->Transform.SetDerivedLocalScale(message.Scale, Coordinate::World);
    }
}

void OnEntityVersion(const SC_SyncEntityVersionMsg& message) {
    ClientCmdProcessSystem::RecordEntityVersion[message.EntityIndex] = message.EntityVersion;
}

}  // namespace

void RegisterReplicationHandlers() {
    using enum MsgType;
    // Co-editing records versions too, so the versions are forgotten with the worlds whichever path recorded them.
    static const Subscription forgetVersions =
        ObjectHooks::Get().worldsCleared.Connect([] { ClientCmdProcessSystem::RecordEntityVersion.clear(); });
    OnRaw(MsgTypeScSyncPropertyMsg, OnProperties);
    OnRaw(MsgTypeScSyncCreateObjectMsg, OnCreation);
    // These handlers get a decoded record, whereas the raw ones read the body themselves, since
    // properties of varying length follow its leading fields.
    On<SC_ScSyncSetParentMsg>(OnMove);
    On<SC_ScSyncDeleteMsg>(OnDeletion);
    OnRaw(MsgTypeScSendMapEntityOver, OnMapEnd);
    On<SC_SyncEntityVersionMsg>(OnEntityVersion);
    On<SC_SyncPostionMsg>(OnPosition);
    // The editor's messages share the plain handlers, so both kinds move an object alike.
    On<SC_SyncPostionEditorMsg>(OnPosition);
    On<SC_SyncRotationMsg>(OnRotation);
    On<SC_SyncRotationEditorMsg>(OnRotation);
    On<SC_SyncScaleMsg>(OnScale);
}

}  // namespace qv
