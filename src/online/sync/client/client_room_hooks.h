#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/scene/signal.h"

namespace qv {

struct SC_ChangeSceneMsg;

/// What a client's room connection tells the rest of the program, which connects once, at start-up.
struct ClientRoomHooks {
    static ClientRoomHooks& Get();

    /// The room server has answered the handshake.
    Signal<> connected;
    /// The room has given the player this uid.
    Signal<int32_t> entered;
    /// The room has refused the player, with the name of its answer's code. The session is closed by then.
    Signal<std::string_view> refused;
    Signal<> resetMap;
    /// After `disconnected`, and before the player is told why. The chat and the voice channel are left here, before
    /// the game ends.
    Signal<> kicked;
    /// The connection was lost or fell silent, or a kick or a teleport has ended it.
    Signal<> disconnected;
    /// The player leaves the room for another room, and the game is about to end. The voice channel is left here;
    /// one who goes back to the lobby leaves it as the game ends.
    Signal<> leaving;
    /// Before the dialogue of a lost room: the room's server has ended, and the room with it. With the room's id.
    Signal<uint64_t> serverGone;

    /// All the map's entities have arrived: the game's own panels are made.
    Signal<> mapReceived;
    Signal<ByteView> physicsPacket;

    /// The dialogue from which the player leaves, with its title and description.
    Signal<std::string_view, const std::string&> quitDialogue;
    /// In its place, for a minor whose play time is over: the tip panel opens with cause 1.
    Signal<> minorLimitReached;

    /// The room has been left for another one: end the game.
    Signal<> teleporting;
    /// Then enter that room, at this host and port.
    Signal<const std::string&, int32_t, const SC_ChangeSceneMsg&> changeScene;
};

}  // namespace qv
