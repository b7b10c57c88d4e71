#include "online/sync/replication/server_replication.h"

#include "core/object_model/component.h"
#include "core/object_model/component_index.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/properties/component_schema.h"
#include "core/runtime/script_log.h"
#include "net/room/audience.h"
#include "net/room/byte_convert.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/messages/replication_messages.h"
#include "net/room/network_interface.h"
#include "net/room/output_msg_service.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "online/sync/replication/change_log.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/server/server_state.h"
#include "world/joints/welds/split_parent.h"

namespace qv::ServerSyncPropertyUtility {
namespace {

/// A snapshot reports its progress about this many times, by this many percent each.
constexpr size_t kProgressReports = 10;
constexpr int32_t kProgressStep = 7;

struct Pending {
    ChangeLog changes{[] { return OutputMsgService::Instance().GetMsgIndex(); }};
    std::vector<int32_t> rebuiltAssemblies;
};

Pending& ThisFrame() {
    static Pending pending;
    return pending;
}

/// Whether a player's connection takes the message about the entity: a client drops the room at a longer one, so a
/// value too large to send is refused here, once per message, and the entity is left out for the players.
bool FitsAMessage(ByteView body, int32_t guid) {
    constexpr size_t kKind = sizeof(int16_t);
    if (body.size() + kKind <= kMaxMessageLength) return true;
    const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER);
    // Said as a script error is, so that the map's author reads it where the server's scripts report.
    LogService::PrintLogErrorLua(
        {.owner = SERVER_OWNER,
         .message = fmt::format("{0} ({1}) would take {2} MiB to send, more than the {3} MiB that a player's "
                                "connection takes in one message: the players are not sent it",
                                entity ? entity->Name() : std::string("An entity"), guid, body.size() >> 20,
                                kMaxMessageLength >> 20)});
    return false;
}

void RecordSplitFinish(const QVEntity& assembly) {
    std::vector<int32_t>& rebuilt = ThisFrame().rebuiltAssemblies;
    if (ChechSync(assembly) && std::ranges::count(rebuilt, assembly.GetGuid()) == 0) {
        rebuilt.push_back(assembly.GetGuid());
    }
}

/// What lies under a root in the clients' worlds.
std::vector<QVEntity*> VisibleContents(const QVEntity& root) {
    const FrameWorkType type = root.GoTree.ServiceType();
    if (type == FrameWorkType::StarterPlayers) return root.GetChildren();
    if (QVGoTreeComponent::IsServerFrameWorkType(type, root.Class().Index())) return {};
    return root.GetDescendants();
}

std::vector<QVEntity*> VisibleEntities() {
    std::vector<QVEntity*> entities;
    for (QVEntity* root : RootObjService::GetAllRootEntity(SERVER_OWNER)) {
        if (root->IsKindOf(QVEditorDeleteIndex)) continue;
        entities.push_back(root);
        std::ranges::copy(VisibleContents(*root), std::back_inserter(entities));
    }
    return entities;
}

bool IsAssembly(const QVEntity* entity) {
    return entity->IsKindOf(QVSplitParentIndex);
}

}  // namespace

void Connect() {
    ObjectHooks& objects = ObjectHooks::Get();
    static const Subscription subscriptions[] = {
        objects.propertyChanged.Connect([](QVEntity& entity, int32_t componentIndex, int32_t key) {
            if (ChechSync(entity)) ThisFrame().changes.NoteProperty(entity, componentIndex, key);
        }),
        objects.syncSetParent.Connect([](QVEntity& entity, bool isCreate) {
            if (!ChechSync(entity)) return;
            isCreate ? ThisFrame().changes.NoteCreation(entity) : ThisFrame().changes.NoteMove(entity);
        }),
        objects.syncDelete.Connect([](QVEntity& entity) {
            if (ChechSync(entity)) ThisFrame().changes.NoteDeletion(entity);
        }),
        objects.worldsCleared.Connect([] {
            ThisFrame().changes.Clear();
            ThisFrame().rebuiltAssemblies.clear();
        }),
        RoomHooks::Get().assemblyRebuilt.Connect(RecordSplitFinish),
    };
}

bool ChechSync(const QVEntity& entity) {
    return entity.IsServerEntity() && ServerState::Instance().ServerStatus == PhysicServerStatus::Fighting &&
           PlayerMgr::GetPlayerNum() > 0;
}

bool CheckSyncComponent() {
    return QVSyncServerService::IsEnable && QVSyncServerService::IsLoaded;
}

bool GetNotSyncComponent(const QVComponent& component) {
    const int32_t index = component.GetSchema().index;
    return index == CameraComponentIndex || index == MapCameraComponentIndex;
}

void DisableSync() {
    QVSyncServerService::IsEnable = false;
}

void EnableSync() {
    QVSyncServerService::IsEnable = true;
}

void ExecutePropertyRecord() {
    // A welded member's position travels in its assembly's frame, so an assembly that a member has left behind this
    // frame is built first: written out before, the member would carry its move into the offset, and land that far
    // again on a client whose assembly the physics state has already moved.
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    OutputMsgService& output = OutputMsgService::Instance();
    for (const ReplicationMessage& message : ThisFrame().changes.Take()) {
        const bool aboutAnEntity =
            message.kind == MsgType::MsgTypeScSyncCreateObjectMsg || message.kind == MsgType::MsgTypeScSyncPropertyMsg;
        if (aboutAnEntity && !FitsAMessage(message.body, ByteConvert::Load<int32_t>(message.body.data()))) continue;
        Bytes frame = OutputMsgSystem::MakeFrame(SERVER_OWNER, message.kind, message.body);
        if (message.audience.IsEveryone()) {
            output.AddMsgToMsgs(kEveryPlayer, std::move(frame), message.msgIndex);
            continue;
        }
        for (const auto& [uid, player] : PlayerMgr::GetPlayers()) {
            if (message.audience.Includes(uid)) output.AddMsgToMsgs(uid, frame, message.msgIndex);
        }
    }
    for (const int32_t guid : std::exchange(ThisFrame().rebuiltAssemblies, {})) {
        OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_SplitParentTo{guid});
    }
}

void SendAllMapData(int32_t playerId) {
    RoomHooks::Get().snapshotStarting.Emit();
    std::vector<QVEntity*> entities = VisibleEntities();
    const size_t perReport = entities.size() / kProgressReports;
    std::erase_if(entities,
                  [&](const QVEntity* entity) { return !Audience::Of(PrivateTo(*entity)).Includes(playerId); });
    // Welded assemblies first, as a part looks for its assembly when it is made. Their parents come later, and each
    // is hung under its own where it stands in the tree, so that the joiner lists it among its siblings as the server
    // does.
    const auto send = [&](const QVEntity& entity) {
        const Bytes body = MakeCreationBody(entity, entity.GoTree.Parent());
        if (!FitsAMessage(body, entity.GetGuid())) return;
        OutputMsgSystem::SendRaw(SERVER_OWNER, playerId, MsgType::MsgTypeScSyncCreateObjectMsg, body);
    };
    for (const QVEntity* entity : entities) {
        if (IsAssembly(entity)) send(*entity);
    }
    int32_t progress = 0;
    size_t sinceReport = 0;
    for (const QVEntity* entity : entities) {
        if (IsAssembly(entity)) {
            OutputMsgSystem::SendToPlayer(playerId, SC_ScSyncSetParentMsg{entity->GetGuid(), entity->GoTree.Parent()});
            continue;
        }
        send(*entity);
        if (sinceReport >= perReport) {
            sinceReport = 0;
            progress += kProgressStep;
            OutputMsgSystem::SendToPlayer(playerId, SC_CreatePlayerProgressMsg{progress});
        }
        ++sinceReport;
    }
    for (QVEntity* entity : entities) RoomHooks::Get().snapshotSent.Emit(playerId, *entity);
    OutputMsgSystem::SendToPlayer(playerId, ScSendMapEntityOver{});
}

}  // namespace qv::ServerSyncPropertyUtility
