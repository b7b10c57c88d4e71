/*
 * Joins the parts of room synchronisation into one `Module`: `SyncModule` hands out `ConnectSync`
 * for the handlers and `BindSyncScripts` for the script functions.
 */
#include "net/sync/sync_module.h"

#include "net/sync/physics/physics_sync.h"
#include "net/sync/replication/client_replication.h"
#include "net/sync/replication/server_replication.h"
#include "net/sync/server/physic_network_service.h"
#include "net/sync/team_edit/team_edit_sync_utility.h"
#include "net/sync/teleport/teleport_events.h"

#include "net/sync/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {

// Leaves out the teleport requests, so a caller that needs those as well has to go through
// `ConnectSync`.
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

// Only hands over the function pointers; nothing is connected or bound here.
Module SyncModule() {
    return {.connect = ConnectSync, .scripts = BindSyncScripts};
}

}  // namespace qv
