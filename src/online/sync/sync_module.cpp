/*
 * Gathers this folder's start-up registrations into one Module. SyncModule runs none of them; it
 * only hands over ConnectSync and BindSyncScripts for the module's user to call.
 */
#include "online/sync/sync_module.h"

#include "online/sync/physics/physics_sync.h"
#include "online/sync/replication/client_replication.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"
#include "online/sync/teleport/teleport_events.h"

#include "online/sync/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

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

// Teleport requests are registered here and not in ConnectRooms, so code that calls ConnectRooms
// alone does without them.
void ConnectSync() {
    ConnectRooms();
    RegisterTeleportRequests();
}

Module SyncModule() {
    return {.connect = ConnectSync, .scripts = BindSyncScripts};
}

}  // namespace qv
