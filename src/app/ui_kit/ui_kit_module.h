#pragma once

namespace qv {

/// Lets the templates name the behaviours of the application's panels, and opens the panels on the room's and the
/// game's signals. A second call does nothing.
void ConnectUiKit();

}  // namespace qv
