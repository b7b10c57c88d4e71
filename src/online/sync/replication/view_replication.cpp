/*
 * Applies view messages to the client's world by creating and destroying entities by guid. The
 * shared Synchronous state, which is only read here, decides whether an arriving message is
 * dropped, applied, or, for lists of changes, put in a store. The end of a batch empties that
 * store in order of arrival. A time stamp is recorded after the changes of its message are made,
 * and only while following.
 */
#include "core/object_model/entity.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/log_service.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/replication_messages.h"
#include "online/sync/replication/client_replication.h"
#include "online/sync/replication/sync_services.h"

namespace qv {
namespace {

using QVSyncClientService::Synchronous;

constexpr int32_t kIgnoring = 0;
constexpr int32_t kHoldingBack = 1;
constexpr int32_t kFollowing = 2;

/// The lists whose batch has not ended yet.
std::vector<SC_SyncEntityComponentListMsg>& HeldLists() {
    static std::vector<SC_SyncEntityComponentListMsg> lists;
    // The store is emptied with the worlds, so a batch cut off by a reset cannot change the next
    // world when a later end message arrives.
    static const Subscription onCleared = ObjectHooks::Get().worldsCleared.Connect([] { lists.clear(); });
    return lists;
}

// A guid that the client's world already holds is passed over, so a repeated announcement neither
// replaces the entity nor makes a second one.
void CreateEntity(int32_t guid, const OptionalBytes& data) {
    if (data && !QVEntityManager::GetQVEntityByGuid(guid, CLIENT_OWNER)) {
        EntityFactory::CreatEntityByTemplate(CLIENT_OWNER, *data, false);
    }
}

void DestroyEntity(int32_t guid) {
    if (QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, CLIENT_OWNER)) entity->Destroy();
}

void KeepTimeStamp(uint64_t timeStamp) {
    if (Synchronous == kFollowing) QVSyncClientService::TimeStamp = timeStamp;
}

void ApplyChange(const SC_SyncEntityComponentMsg& change) {
    const auto flag = static_cast<SyncEntityComponentFlag>(change.flag);
    if (flag == SyncEntityComponentFlag::CreateEntity) {
        LogService::Log("<color=yellow>Sync DoScSyncEntityComponentList CreateEntity:Guid:{0}</color>", change.Guid);
        CreateEntity(change.Guid, change.Data);
    } else if (flag == SyncEntityComponentFlag::DestroyEntity) {
        LogService::Log("<color=yellow>Sync DoScSyncEntityComponentList DestroyEntity:Guid:{0}</color>", change.Guid);
        DestroyEntity(change.Guid);
    }
}

void DoScSyncEntityComponentList(const SC_SyncEntityComponentListMsg& list) {
    if (list.Contents) {
        for (const auto& change : *list.Contents) {
            if (change) ApplyChange(*change);
        }
    }
    KeepTimeStamp(list.Timestamp);
}

// `apply` is a plain function pointer, so handlers must be lambdas without captures; a null one
// makes the message count for its time stamp alone. Only state 0 stops it: in state 1 an
// SC_EnterViewMsg creates its entity at once, but its stamp is not kept.
template <class Record>
void OnViewMessage(void (*apply)(const Record&) = nullptr) {
    ClientCmdProcessSystem::On<Record>([apply](const Record& message) {
        if (Synchronous == kIgnoring) return;
        if (apply) apply(message);
        KeepTimeStamp(message.Timestamp);
    });
}

void OnList(const SC_SyncEntityComponentListMsg& list) {
    if (Synchronous == kIgnoring) return;
    if (list.PackFlag || Synchronous == kHoldingBack) {
        HeldLists().push_back(list);
    } else {
        DoScSyncEntityComponentList(list);
    }
}

// The exchange empties the store before the first list is applied, so a list held meanwhile waits
// for the next end instead of growing the vector being walked.
void OnBatchEnd(RecyclableByteBuffer&) {
    for (const auto& list : std::exchange(HeldLists(), {})) DoScSyncEntityComponentList(list);
}

}  // namespace

void RegisterViewHandlers() {
    using enum MsgType;
    OnViewMessage<SC_EnterViewMsg>([](const auto& entry) { CreateEntity(entry.Guid, entry.entityJson); });
    OnViewMessage<SC_LeaveViewMsg>([](const auto& exit) { DestroyEntity(exit.Guid); });
    OnViewMessage<SC_SyncEntityListMsg>([](const auto& list) {
        if (list.Contents) std::ranges::for_each(*list.Contents, DestroyEntity);
    });
    OnViewMessage<SC_SyncComponentMsg>();
    OnViewMessage<SC_SyncComponentListMsg>();
    ClientCmdProcessSystem::On<SC_SyncEntityComponentListMsg>(OnList);
    ClientCmdProcessSystem::OnRaw(MsgTypeScSyncEntityComponentListPackEndMsg, OnBatchEnd);
}

}  // namespace qv
