#pragma once

namespace qv {

/// Registers the handlers that build the client world from the server's messages and keep it current.
void RegisterReplicationHandlers();

/// The same for the older replication by view, which only acts while QVSyncClientService::Synchronous is set.
void RegisterViewHandlers();

}  // namespace qv
