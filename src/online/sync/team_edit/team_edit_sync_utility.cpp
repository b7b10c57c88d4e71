/*
 * Notes this editor's changes to the server world and turns them into transfer frames. Connect
 * hooks the object events to the recording functions, which gather records in Noted();
 * ExecutePropertyRecord later builds their frames and queues them with TEOutputMsgService.
 * Property changes of one entity merge into one record, while deletions and model moves are queued
 * at once. Indexes come from one counter and are mostly taken when a change is noted, so they, not
 * the order of queuing, decide the order of sending. SendAllMapData separately queues the whole
 * map for one receiver.
 */
#include "online/sync/team_edit/team_edit_sync_utility.h"

#include <unordered_map>

#include "core/object_model/component.h"
#include "core/object_model/component_index.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/property_tag.h"
#include "core/runtime/log_service.h"
#include "engine/base/ordered_map.h"
#include "net/protocol/records/message_id.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/messages/transform_messages.h"
#include "net/room/room_hooks.h"
#include "online/sync/replication/change_log.h"
#include "online/sync/replication/local_frame.h"
#include "online/sync/replication/scoped_flag.h"
#include "online/sync/team_edit/te_output_msg_service.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "scripting/host/script_hooks.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/part_hooks.h"

namespace qv::TeamEditSyncUtility {
namespace {

using proto::MSGID;

/// The script's file path and a widget's position never travel: each editor has its own.
constexpr int32_t kScriptPathKey = 2;
constexpr int32_t kUiPositionKey = 9;

// Destroy marks a record that no longer counts. A real deletion makes no record but goes out
// through Delete.
enum class RecordType { New, Property, Parent, Destroy };

/// The changed keys of one component: bit k for key k.
struct PropertySyncRecord {
    // Changes of keys 3 and 5 give 8 + 32 = 40; changing key 3 again leaves it at 40.
    int64_t Tag64 = 0;
};

// Holds which keys changed, not their values: those are read from the entity when the frame is
// built, so the latest ones travel. A creation's frame is made without the keys noted here.
struct SyncRecord {
    RecordType type{};
    int32_t guid = 0;
    int32_t parentId = 0;
    // Taken when the record is made, which places its frame among the deletions and moves that are
    // queued directly.
    int64_t msgIndex = 0;
    /// The changed keys of each component, in the order of their first change.
    OrderedMap<int32_t, PropertySyncRecord> propertys;
};

// A finished frame with what is needed to queue it. Class and version matter for creations, which
// may bring a version frame along.
struct MsgData {
    Bytes data;
    RecordType type{};
    int16_t entityIndex = 0;
    int16_t entityVersion = 0;
    int64_t msgIndex = 0;
};

struct Records {
    /// The creation or property record that takes an entity's further changes.
    std::unordered_map<int32_t, size_t> open;
    // The values in `open` are positions in this list, so while recording goes on it may only grow
    // at its end.
    std::vector<SyncRecord> list;
    // Rebuilt assemblies by GUID, each once.
    std::vector<int32_t> splitFinish;
};

Records& Noted() {
    static Records records;
    return records;
}

int64_t NextIndex() {
    return TEOutputMsgService::Instance().GetMsgIndex();
}

int16_t ClassIndexOf(const QVEntity& entity) {
    return QVEntitySerializerHelper::GetEntityIndexByEntityType(entity);
}

// For records that state their own kind and travel as MessagePack; TeamEditApply decodes those it
// handles with msgpack::Decode.
template <RoomMessage Record>
Bytes ChangeFrame(const Record& record) {
    return TEOutputMsgSystem::CreateFrame(Record::kKind, MSGID::MSG_TWR2C_SyncOperateMsg, msgpack::Encode(record));
}

/// Takes what must not travel out of the entity's marks, for good.
void ClearLocalMarks(QVEntity& entity) {
    if (QVComponent* script = entity.FindComponent(LuaScriptComponentIndex)) script->DelPropertyTag(kScriptPathKey);
    if (QVComponent* rect = entity.FindComponent(UiRectTransfromComponentIndex)) rect->DelPropertyTag(kUiPositionKey);
}

// The GUID comes first because OnProperties reads it to find the entity, and the rest is handed to
// DeserializeByStream as it stands.
Bytes PropertiesBody(QVEntity& entity, const SyncRecord& record) {
    Bytes body;
    ByteConvert::Append(body, record.guid);
    for (const auto& [componentIndex, keys] : record.propertys) {
        const ScopedFlag local(entity.isSerializeLocal, TravelsInLocalFrame(entity));
        entity.SerializeComponentByStream(componentIndex, keys.Tag64, body);
    }
    return body;
}

void RecordAndSendEntityVersion(int16_t classIndex, int16_t version, bool isMapData) {
    // Version 0 makes no frame, and so uses up no index.
    if (version == 0) return;
    TEOutputMsgSystem::AddOutputMsg(ChangeFrame(SC_SyncEntityVersionMsg{classIndex, version}), NextIndex(), isMapData);
}

std::vector<MsgData> CreateOutputMsgData() {
    std::vector<MsgData> frames;
    for (const SyncRecord& record : Noted().list) {
        QVEntity* entity = QVEntityManager::GetQVEntityByGuid(record.guid, SERVER_OWNER);
        const auto add = [&](Bytes data) {
            frames.push_back({std::move(data), record.type, entity ? ClassIndexOf(*entity) : int16_t{0},
                              entity ? entity->EntityVersion : int16_t{0}, record.msgIndex});
        };
        // A parent change needs only the two GUIDs from the record, so it goes out even if the
        // entity has gone since; class and version are then 0.
        if (record.type == RecordType::Parent) {
            add(ChangeFrame(SC_ScSyncSetParentMsg{record.guid, record.parentId}));
            continue;
        }
        // The other two kinds read the entity itself, so one that died before the flush gets no
        // frame.
        if (!entity || entity->IsDestroyed()) continue;
        ClearLocalMarks(*entity);
        if (record.type == RecordType::New) {
            add(TEOutputMsgSystem::CreateFrame(MsgType::MsgTypeScSyncCreateObjectMsg, MSGID::MSG_TWR2C_SyncOperateMsg,
                                               MakeCreationBody(*entity, record.parentId)));
        } else {
            add(TEOutputMsgSystem::CreateFrame(MsgType::MsgTypeScSyncPropertyMsg, MSGID::MSG_TWR2C_SyncOperateMsg,
                                               PropertiesBody(*entity, record)));
        }
    }
    return frames;
}

void AddOutputMsgByMsgDataList(std::vector<MsgData> frames) {
    for (MsgData& frame : frames) {
        if (frame.type == RecordType::New) RecordAndSendEntityVersion(frame.entityIndex, frame.entityVersion, false);
        // The frame goes under the index noted with the change, not a new one, so it keeps its
        // place in the order.
        TEOutputMsgSystem::AddOutputMsg(std::move(frame.data), frame.msgIndex, false);
    }
}

// Indexes are taken only now, which sorts these messages behind the changes noted before the
// flush.
void AddSplitFinishMsg() {
    for (const int32_t guid : Noted().splitFinish) {
        TEOutputMsgSystem::AddOutputMsg(ChangeFrame(SC_SplitParentTo{guid}), NextIndex(), false);
    }
}

// Map frames differ from live changes in their sub-id; the kinds are shared.
Bytes MapFrame(MsgType kind, ByteView body) {
    return TEOutputMsgSystem::CreateFrame(kind, MSGID::MSG_TWR2C_PlayerJoinTWRoom, body);
}

/// What the front end has none of makes no frame.
void QueueMapBytes(ByteView bytes) {
    if (bytes.empty()) return;
    TEOutputMsgSystem::AddOutputMsg(Bytes(bytes.begin(), bytes.end()), NextIndex(), true);
}

void AddMapEntityOutputMsg(QVEntity& entity) {
    if (QVComponent* script = entity.FindComponent(LuaScriptComponentIndex)) script->DelPropertyTag(kScriptPathKey);
    // The version takes its index before the creation does, so it leaves first.
    RecordAndSendEntityVersion(ClassIndexOf(entity), entity.EntityVersion, true);
    TEOutputMsgSystem::AddOutputMsg(
        MapFrame(MsgType::MsgTypeScSyncCreateObjectMsg, MakeCreationBody(entity, entity.GoTree.Parent())), NextIndex(),
        true);
}

}  // namespace

void Connect() {
    ObjectHooks& objects = ObjectHooks::Get();
    // The hooks look up the state at each call, so they follow it without being connected again.
    objects.isTeamEditing = [] { return TEStateController::Instance().TEState() == TeamEditState::Fighting; };
    objects.isEditRecordingOff = [] { return !CanRecord; };
    // While a map comes from or goes to co-editors, a script's code travels with it.
    ScriptHostHooks& scripts = ScriptHostHooks::Get();
    scripts.isTeamMapLoading = [] { return TEStateController::Instance().TEState() == TeamEditState::MapLoading; };
    scripts.isTeamPlaying = [] { return TEStateController::Instance().TEState() == TeamEditState::Fighting; };
    scripts.teamId = [] { return TEStateController::Instance().curTeamId; };
    // Being static, the subscriptions are made on the first call alone and last as long as the
    // process.
    static const Subscription subscriptions[] = {
        objects.propertyChanged.Connect([](QVEntity& entity, int32_t componentIndex, int32_t key) {
            RecordSyncProperty(entity, entity.GetGuid(), componentIndex, key);
        }),
        objects.teamEditSetParent.Connect([](QVEntity& entity, bool isCreate) {
            // Moving something into the delete folder is a deletion to the other editors, so they
            // get no parent change for it.
            if (entity.IsServerEntity() && entity.GoTree.ServiceType() == FrameWorkType::EditorDelete) {
                return Delete(entity);
            }
            if (entity.IsServerEntity()) SetParent(entity, isCreate);
        }),
        // The editor's console destroys for good, where a panel would move to the delete folder: the same to others.
        objects.syncDelete.Connect([](QVEntity& entity) {
            if (entity.IsServerEntity() && entity.IsDestroyed()) Delete(entity);
        }),
        RoomHooks::Get().assemblyRebuilt.Connect(
            [](QVEntity& assembly) { RecordSplitFinish(assembly.GetGuid(), assembly); }),
        objects.worldsCleared.Connect([] { Noted() = {}; }),
        // A model's move writes no property, so it travels as itself; one applied from another editor goes no further.
        PartHooks::Get().modelMovedInTeamEdit.Connect([](const SC_ModelMoveTo& move) {
            if (CanRecordForOperation) TEOutputMsgSystem::AddOutputMsg(ChangeFrame(move), NextIndex(), false);
        }),
    };
}

// The gate for recording: the session is live, at least two editors are in it, and neither switch
// is off. TeamEditApply turns CanRecordForOperation off while it applies a frame, which keeps
// others' changes from being sent back.
bool CheckSendSync(const QVEntity&) {
    return TEStateController::Instance().TEState() == TeamEditState::Fighting && PlayerCount >= 2 && CanRecord &&
           CanRecordForOperation;
}

void RecordSyncProperty(const QVEntity& entity, int32_t guid, int32_t componentIndex, int32_t key) {
    if (!CheckSendSync(entity)) return;
    if (componentIndex == UiRectTransfromComponentIndex && key == kUiPositionKey) return;
    Records& noted = Noted();
    // The size is the position that a new record is about to take, so the push_back below must
    // follow with nothing added in between. If entity 12 changes keys 3 and 5 with four records in
    // the list, the first change makes record 4 and the second finds it and adds its bit: one
    // frame, under the first change's index.
    const auto [open, isFirst] = noted.open.try_emplace(guid, noted.list.size());
    if (isFirst) {
        SyncRecord record{RecordType::Property, guid, entity.GoTree.Parent(), NextIndex(), {}};
        record.propertys[componentIndex].Tag64 = ServerSyncPropertyUtility::CalcPropertyTag64(0, key);
        noted.list.push_back(std::move(record));
        return;
    }
    SyncRecord& record = noted.list[open->second];
    // `open` should lead only to these two types, since a replaced creation is pointed away from
    // in the same call that marks it.
    if (record.type != RecordType::New && record.type != RecordType::Property) {
        return LogService::LogError("singleRecord Type is not New or Property!");
    }
    int64_t& tag = record.propertys[componentIndex].Tag64;
    tag = ServerSyncPropertyUtility::CalcPropertyTag64(tag, key);
}

void SetParent(const QVEntity& entity, bool isCreate) {
    if (!CheckSendSync(entity)) return;
    SetParentSingle(entity, isCreate);
    if (!isCreate) return;
    // Each entity has a creation of its own, so a new model with three parts makes four records. A
    // mere move needs one, as the descendants go along with their parent.
    for (const QVEntity* descendant : entity.GetDescendants()) SetParentSingle(*descendant, true);
}

void SetParentSingle(const QVEntity& entity, bool isCreate) {
    if (!CheckSendSync(entity)) return;
    Records& noted = Noted();
    SyncRecord record{
        isCreate ? RecordType::New : RecordType::Parent, entity.GetGuid(), entity.GoTree.Parent(), NextIndex(), {}};
    // Each move is a record of its own and is not entered in `open`, so later property changes
    // still join the entity's earlier record.
    if (!isCreate) {
        noted.list.push_back(std::move(record));
        return;
    }
    // A second creation replaces the first, which leaves the list.
    if (const auto open = noted.open.find(entity.GetGuid()); open != noted.open.end()) {
        // The keys gathered in the old record go with it; nothing is lost, because the new
        // creation is built from the entity as it is at the flush.
        noted.list[open->second].type = RecordType::Destroy;
    }
    noted.open[entity.GetGuid()] = noted.list.size();
    noted.list.push_back(std::move(record));
}

// Queued at once, as the frame needs nothing but the GUID and the entity may not last until the
// flush.
void Delete(const QVEntity& entity) {
    if (!CheckSendSync(entity)) return;
    TEOutputMsgSystem::AddOutputMsg(ChangeFrame(SC_ScSyncDeleteMsg{entity.GetGuid()}), NextIndex(), false);
}

void RecordSplitFinish(int32_t assemblyGuid, const QVEntity& entity) {
    if (!CheckSendSync(entity)) return;
    std::vector<int32_t>& finished = Noted().splitFinish;
    // An assembly rebuilt several times before the flush is reported once.
    if (std::ranges::count(finished, assemblyGuid) == 0) finished.push_back(assemblyGuid);
}

void ExecutePropertyRecord() {
    if (!Noted().list.empty()) {
        // Records replaced by a later creation are marked Destroy, which is never recorded, and make no frame.
        std::erase_if(Noted().list, [](const SyncRecord& record) { return record.type == RecordType::Destroy; });
        AddOutputMsgByMsgDataList(CreateOutputMsgData());
    }
    AddSplitFinishMsg();
    // Erasing replaced records has shifted the positions that `open` holds, so the notes must be
    // dropped as a whole before anything more is recorded.
    Noted() = {};
}

// Indexes are handed out in the order of the calls below, and the receiver depends on that order,
// so a new step has to go in the right place and not simply at the end.
void SendAllMapData(const std::string& receiverId, ByteView playerList, const std::vector<Bytes>& meshData,
                    ByteView selection, ByteView terrainOperations, int32_t entityCount, ByteView lockInfo) {
    // DoOutputMsgs holds map frames back while this is empty.
    TEOutputMsgService::Instance().receiverId = receiverId;
    QueueMapBytes(playerList);
    for (const Bytes& mesh : meshData) QueueMapBytes(mesh);
    // Both calls come before the entities are gathered, so that the list shows the assemblies as
    // they stand afterwards.
    QVSplitJoint::DeleteJoints(SERVER_OWNER);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    // The count goes ahead of the entities. It is the caller's figure and is not checked against
    // what is sent.
    TEOutputMsgSystem::AddOutputMsg(MapFrame(MsgType::MsgTypeTEAllEntitiesCountMsg, ByteConvert::GetBytes(entityCount)),
                                    NextIndex(), true);

    std::vector<QVEntity*> _AllMapEntityData;
    for (QVEntity* root : RootObjService::GetAllRootEntity(SERVER_OWNER)) {
        _AllMapEntityData.push_back(root);
        std::ranges::copy(root->GetDescendants(), std::back_inserter(_AllMapEntityData));
    }
    // Welded assemblies first: a part looks for its assembly when it is made.
    std::vector<QVSplitParent*> qvSplitParents;
    for (QVEntity* entity : _AllMapEntityData) {
        if (auto* assembly = dynamic_cast<QVSplitParent*>(entity)) {
            AddMapEntityOutputMsg(*assembly);
            qvSplitParents.push_back(assembly);
        }
    }
    for (QVEntity* entity : _AllMapEntityData) {
        // Assemblies were sent by the loop above and must not go twice.
        if (!entity->IsKindOf(QVSplitParentIndex)) AddMapEntityOutputMsg(*entity);
    }
    for (const QVSplitParent* assembly : qvSplitParents) assembly->SplitTree.SendSplitFinish(-1);

    QueueMapBytes(selection);
    QueueMapBytes(terrainOperations);
    // This must follow the last entity: on receiving it the other side stops waiting for missing
    // parents and reports the map as received. It acts on the kind alone and does not read the 1.
    TEOutputMsgSystem::AddOutputMsg(MapFrame(MsgType::MsgTypeScSendMapEntityOver, ByteConvert::GetBytes(int32_t{1})),
                                    NextIndex(), true);
    // The lock information travels behind the end mark, so it arrives after the map has been
    // reported.
    QueueMapBytes(lockInfo);
}

// Counts replaced records too until the next flush, but neither finished splits nor frames that
// are already queued.
size_t PendingRecords() {
    return Noted().list.size();
}

void Reset() {
    Noted() = {};
    // With no players CheckSendSync refuses everything, so nothing is noted until the count is set
    // to two or more. The subscriptions stay.
    PlayerCount = 0;
    CanRecord = CanRecordForOperation = true;
}

}  // namespace qv::TeamEditSyncUtility
