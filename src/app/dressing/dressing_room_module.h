#pragma once

namespace qv {

/// Gives the application the dressing room's page, and its Lua the way in and the stored outfits that it puts on
/// humans. Once, at start-up.
void ConnectDressingRoom();

}  // namespace qv
