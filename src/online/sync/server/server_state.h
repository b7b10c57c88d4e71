#pragma once

#include <cstdint>
#include <string>

#include "online/sync/played_map.h"

namespace qv {

enum class PhysicServerStatus : int32_t {
    Idle = 0,
    LoadSceneBegin = 1,
    LoadingScene = 2,
    LoadSceneEnd = 3,
    /// The map is loaded, whether or not anybody has come.
    Fighting = 4,
    AllPlayerOffLine = 5,
    FightEnd = 6,
};

/// The one room that this process serves, and the map that it plays.
struct ServerState : PlayedMap {
    static ServerState& Instance();

    PhysicServerStatus ServerStatus = PhysicServerStatus::Idle;
    uint64_t RoomGuid = 0;
    uint64_t GameId = 0;
    /// Set by the first player's entry. Until then the world is not simulated.
    bool runPhysics = false;

    /// Once per frame: takes the step that the status calls for.
    void Update();

    /// The map has been loaded. Changes nothing once the game has begun.
    void LoadSceneEnd();
    /// Ends the game, and with the next frame closes the room.
    void ResetServerState();
    /// Tells every connection that the map is loaded (`P2R_LoadSceneEnd`). No step of the room sends it.
    void InformRSLoadSceneEnd() const;
    /// Reports the room as closed. The status stays, and ending the process is the room manager's business.
    void OfficialCloseRoom() const;

    /// Logs that the server lives, with its status, room and number of players.
    void PrintServerAlive() const;

    const char* StatusName() const;

private:
    void StepStatus();

    double sinceAliveLine_ = 0;
};

}  // namespace qv
