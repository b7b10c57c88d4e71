/*
 * Carries out other editors' changes on the server world: ApplyTransferFrame picks a handler by
 * the frame's kind, which finds its entity by GUID and creates, updates, moves or destroys it.
 * Frames may name a parent that has not arrived, so such entities wait in a shared static list
 * until the parent is created or the map transfer ends. Change recording is off while a frame is
 * applied.
 */
#include "online/sync/team_edit/team_edit_apply.h"

#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/recyclable_byte_buffer.h"
#include "online/sync/replication/created_entity.h"
#include "online/sync/replication/local_frame.h"
#include "online/sync/replication/scoped_flag.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"
#include "world/parts/containers/model.h"

namespace qv::TeamEditApply {
namespace {

// What has to be remembered from one frame to the next.
struct Joining {
    /// Entities that came before their parents, by the GUID of that parent.
    std::unordered_map<int32_t, std::vector<Handle<QVEntity>>> orphans;
    // The count that the sender gave near the start of a map; it is kept until the closing frame
    // reports it.
    int32_t announced = 0;
};

Joining& State() {
    static Joining joining;
    return joining;
}

// A destroyed entity counts as absent, so late frames for it are mostly dropped, though a creation
// makes a new one.
QVEntity* Find(int32_t guid) {
    QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER);
    return entity && !entity->IsDestroyed() ? entity : nullptr;
}

void AdoptOrphans(const QVEntity& parent) {
    const auto waiting = State().orphans.find(parent.GetGuid());
    if (waiting == State().orphans.end()) return;
    // The list is taken out of the map before any SetParent runs, so that nothing such a call sets
    // off can disturb the loop. A child may have been destroyed while it waited, hence the handles
    // and the check.
    const std::vector<Handle<QVEntity>> children = std::move(waiting->second);
    State().orphans.erase(waiting);
    for (const Handle<QVEntity>& child : children) {
        if (QVEntity* entity = child.Get(); entity && !entity->IsDestroyed()) entity->SetParent(&parent);
    }
}

// The body holds the GUID (4 bytes), the class index (2) and the parent's GUID (4), then the
// entity's data.
void OnCreation(RecyclableByteBuffer& body) {
    const int32_t guid = body.ReadInt32();
    const int16_t classIndex = body.ReadInt16();
    const int32_t parentGuid = body.ReadInt32();
    // A GUID that is already here is read over the existing entity, so a repeated creation makes
    // no duplicate.
    QVEntity* entity = Find(guid);
    if (!entity) entity = QVEntitySerializerHelper::MakeEntityByIndex(classIndex, SERVER_OWNER);
    if (!entity) return LogService::LogError("[TeamEdit] no class has the index {0}", classIndex);
    ReadCreatedEntity(*entity, guid, body.Remaining());
    if (const QVEntity* parent = Find(parentGuid)) {
        entity->SetParent(parent);
    } else {
        entity->ExceGotreeLogic();
        // Parent 0 means that there is none to wait for. If entity 7 names parent 5 before 5
        // exists, it is filed under 5, and the creation of 5 picks it up in AdoptOrphans.
        if (parentGuid != 0) State().orphans[parentGuid].emplace_back(*entity);
    }
    AdoptOrphans(*entity);
}

void OnProperties(RecyclableByteBuffer& body) {
    QVEntity* entity = Find(body.ReadInt32());
    if (!entity) return;
    // The sender sets this flag by the same test around its writing in PropertiesBody; reader and
    // writer must agree on it, or values would be read in another frame than they were written in.
    const ScopedFlag local(entity->isSerializeLocal, TravelsInLocalFrame(*entity));
    entity->DeserializeByStream(body.Remaining());
}

// Both entities must be here. Unlike a creation, a move does not wait for its parent.
void OnMove(const SC_ScSyncSetParentMsg& move) {
    QVEntity* entity = Find(move.Guid);
    const QVEntity* parent = Find(move.ParentId);
    if (entity && parent) entity->SetParent(parent);
}

}  // namespace

void ApplyTransferFrame(MsgType kind, RecyclableByteBuffer& body) {
    // Restores the switch however the frame ends, so that a bad one does not stop this editor's own changes.
    struct Quiet {
        Quiet() { TeamEditSyncUtility::CanRecordForOperation = false; }
        ~Quiet() { TeamEditSyncUtility::CanRecordForOperation = true; }
    } quiet;
    switch (kind) {
        case MsgType::MsgTypeScSyncCreateObjectMsg: return OnCreation(body);
        case MsgType::MsgTypeScSyncPropertyMsg: return OnProperties(body);
        case MsgType::MsgTypeScSyncSetParentMsg:
            return OnMove(msgpack::Decode<SC_ScSyncSetParentMsg>(body.Remaining()));
        case MsgType::MsgTypeScMoveTo: {
            const auto move = msgpack::Decode<SC_ModelMoveTo>(body.Remaining());
            QVEntity* entity = Find(move.guid);
            QVModel* model = entity ? entity->As<QVModel>() : nullptr;
            // A position with an infinite or NaN part is ignored, as it would spoil the model's
            // placement.
            if (model && move.position.IsFinite()) model->MoveTo(move.position);
            return;
        }
        case MsgType::MsgTypeScSyncDeleteMsg:
            if (QVEntity* entity = Find(msgpack::Decode<SC_ScSyncDeleteMsg>(body.Remaining()).Guid)) entity->Destroy();
            return;
        case MsgType::MsgTypeScSyncEntityVersion: {
            const auto version = msgpack::Decode<SC_SyncEntityVersionMsg>(body.Remaining());
            ClientCmdProcessSystem::RecordEntityVersion[version.EntityIndex] = version.EntityVersion;
            return;
        }
        case MsgType::MsgTypeTEAllEntitiesCountMsg: State().announced = body.ReadInt32(); return;
        case MsgType::MsgTypeScSendMapEntityOver:
            // Whatever still waits for a parent that never came stays a root, as a replicated client leaves it.
            State().orphans.clear();
            // The handler gets the number that was announced, not a count of the entities that
            // were made.
            if (onMapReceived) onMapReceived(State().announced);
            return;
        // Each editor builds its welded assemblies itself, from the welds that it has.
        default: return;
    }
}

// The announced count goes back to 0 as well.
void Reset() {
    State() = {};
}

}  // namespace qv::TeamEditApply
