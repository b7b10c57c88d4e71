#pragma once

namespace qv {

/// Registers the chat's, the friends' and the buy panels and shows the chat in a game once it is up. Once per process.
void ConnectChatPanels();

}  // namespace qv
