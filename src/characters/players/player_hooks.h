#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/signal.h"

namespace qv {

class QVAvatar;
class QVEntity;
class QVPlayer;
namespace proto {
struct DancePartData;
}

/// What players tell the folders above them. Those connect once, at start-up.
struct PlayerHooks {
    static PlayerHooks& Get();

    /// The built-in controls and panels belong in this folder now, for the player with that uid.
    Signal<QVEntity& /*playerScripts*/, int32_t /*uid*/> addOfficialScripts;

    /// This process's own player has appeared in the client world. Outside Studio the chat forgets the friends here,
    /// connects again and fetches the ignored players.
    Signal<QVPlayer&> localPlayerStarted;
    /// It has been idle for too long, and asks to be removed from the room.
    Signal<const std::string& /*reason*/, const std::string& /*account*/> idleKick;

    /// For the voice service: join a channel, leave it, and mute or unmute a player in it.
    Signal<std::string_view /*channel*/, QVPlayer&> joinVoiceChannel;
    Signal<> leaveVoiceChannel;
    Signal<std::string_view /*uid*/, bool /*muted*/> muteRemoteVoice;

    /// Makes the dances of a new avatar's outfit, before its base animations are bound.
    std::function<void(QVAvatar&, const proto::DancePartData&, const std::string& /*account*/,
                       const std::string& /*md5*/)>
        initDanceAnimation;
};

}  // namespace qv
