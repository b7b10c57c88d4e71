#pragma once

#include <cstdint>

#include "engine/scene/signal.h"
#include "net/room/player_mgr.h"

namespace qv {

/// The server world of a local game, beside the client world in the player's own process. It loads the map from its
/// file into the server world and runs the map's server scripts there, as a room server does: characters come back
/// after dying, tools are picked up, scores are kept. A room front end on the loopback address lets in this process's
/// own room connection alone, so that the client world gets its entities by replication as a networked client does.
///
/// The game world's controller starts it before anything else of the game, drives it at the start of each of its
/// steps and stops it when the scene closes. Main thread only.
class LocalRoom {
public:
    /// Starts the front end and the server world's load, for the local player that the room registry holds. Throws
    /// std::runtime_error when there is no such player or no loopback port is free.
    void Start(int32_t playerUid);
    /// The server world's frame: its room state, its world's update and the traffic of the front end.
    void Update() const;
    void FixedUpdate() const;
    void LateUpdate() const;
    /// Ends the server world and the front end, and leaves the registry with the player as it was at the start. The
    /// game's teardown destroys the entities of both worlds.
    void Stop();

    /// Whether the server world has loaded the map and takes its player, and what the room connection needs then.
    bool IsOpen() const;
    int32_t Port() const { return port_; }

private:
    bool started_ = false;
    int32_t port_ = 0;
    /// As the game was started for it.
    Player player_;
    /// Starts the server world's physics once the game has begun.
    Subscription gameBegun_;
};

}  // namespace qv
