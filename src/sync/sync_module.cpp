#include "sync/sync_module.h"

#include "sync/physics/physics_sync.h"
#include "sync/replication/client_replication.h"
#include "sync/replication/server_replication.h"
#include "sync/server/physic_network_service.h"
#include "sync/team_edit/team_edit_sync_utility.h"
#include "sync/teleport/teleport_events.h"

#include "scripting/api/script_api.h"
#include "sync/script_functions/script_functions.h"

namespace qv {

void ConnectRooms() {
    ServerSyncPropertyUtility::Connect();
    RegisterReplicationHandlers();
    RegisterViewHandlers();
    RegisterRoomServerHandlers();
    RegisterTeleportHandlers();
    ConnectPhysicsSync();
    TeamEditSyncUtility::Connect();
}

void BindSyncScripts(ScriptApi& api) {
    BindTeleports(api);
    BindAppearance(api);
    BindKicks(api);
}

void ConnectSync() {
    ConnectRooms();
    RegisterTeleportRequests();
}

Module SyncModule() {
    return {.connect = ConnectSync, .scripts = BindSyncScripts};
}

}  // namespace qv
