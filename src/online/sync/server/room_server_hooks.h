#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/bytes.h"
#include "engine/scene/signal.h"

namespace qv {

namespace proto {
struct SCKickPlayer;
}  // namespace proto

struct ServerState;

/// What a room server asks of the application and tells physics synchronisation. They connect once, at start-up. The
/// hooks of the folders below this one are in net/room/room_hooks.h.
struct RoomServerHooks {
    static RoomServerHooks& Get();

    /// Load the room's map into the server world, and then call ServerState::LoadSceneEnd.
    Signal<const ServerState&> loadMap;

    /// In the editor's test play, where the editor's own room front end holds the connections: kick that uid.
    std::function<void(int32_t uid, const proto::SCKickPlayer&)> editorKick;

    // Each with the player's uid, in the order in which they come.
    Signal<int32_t> playerEntered;
    Signal<int32_t> mapDelivered;
    /// The body of the frame, which still begins with the uid that the client claims.
    Signal<int32_t, ByteView> physicsPacket;
    Signal<int32_t> playerLeft;
};

}  // namespace qv
