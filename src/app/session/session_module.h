#pragma once

namespace qv {

/// Connects map loading and the official templates to the hooks of the folders below. A second call does
/// nothing.
void ConnectSession();

}  // namespace qv
