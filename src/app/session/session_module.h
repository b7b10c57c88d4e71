#pragma once

namespace qv {

/// Connects map loading and the official templates to the hooks of the folders below. Call it once.
void ConnectSession();

}  // namespace qv
