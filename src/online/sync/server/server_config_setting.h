#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/runtime/app_const.h"

namespace qv {

/// "server_cfg.json". Members are named as in the file, and the addresses are whole URLs.
struct ServerConfigSetting {
    /// Reads the shipped file. Nothing, with an error in the log, when there is none; throws DecodeError for a bad one.
    static std::optional<ServerConfigSetting> Load();

    std::string RoominfoUrl, ConnectUrl, HeatUrl, EnterRoomUrl, LeaveRoomUrl, StartCloseRoomUrl, CloseRoomUrl;
    std::string ChangeSceneUrl, ChangeSceneToRoomUrl, PlayingUrl, GatewayUrl;
    /// The host under which clients reach this server.
    std::string Ip = "127.0.0.1";
    bool OpenLog = false;
    Localization ServerLocalizationSetting = Localization::MainLand;
    /// What this server shows the room service for what only room servers may ask, such as where a player plays.
    std::string RoomServerKey;
    /// `url` with `RoomServerKey` added to its query as "key". Log the address without it.
    std::string Keyed(const std::string& url) const;
    /// The numeric addresses from which the room service may give orders on the players' socket. None by default.
    std::vector<std::string> RoomServiceAddresses;
    /// The key that the match signs each seat with. Without it no sign is good, and nobody is admitted.
    std::string SignKey;
};

}  // namespace qv
