#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/bytes.h"
#include "engine/scene/signal.h"

namespace qv {

class QVEntity;
struct Player;

/// Where a room meets the folders that own players, bodies and joints. They connect once, at start-up, and nothing here
/// is reset with a world. An unset function does nothing, or counts as answered no.
struct RoomHooks {
    static RoomHooks& Get();

    // Finished frames leave through these two. Whoever holds the connection sets them.
    std::function<void(Bytes frame)> sendToServer;
    std::function<void(int32_t uid, ByteView frame)> sendToPlayer;

    /// The player is registered and has been sent the map. Makes the player entity, under `Player::Guid`, and its
    /// avatar.
    std::function<void(const Player&)> createPlayer;
    /// The player's avatar and entity are about to be destroyed.
    Signal<const Player&> playerLeaving;

    /// The server world is about to be sent to an entering player.
    Signal<> snapshotStarting;
    /// For each entity of that snapshot, in the order sent, after all have been sent and before the end is announced.
    Signal<int32_t /*uid*/, QVEntity&> snapshotSent;
    /// For replication: the server has rebuilt this welded assembly.
    Signal<QVEntity&> assemblyRebuilt;

    /// A load-test command, a RobotTestMsgId, from a player for that player's own avatar.
    Signal<int32_t /*command*/, int32_t /*uid*/> robotCommand;
};

}  // namespace qv
