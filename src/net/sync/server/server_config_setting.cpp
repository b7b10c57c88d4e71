/*
 * Reads the server's settings from `server_cfg.json` into a `ServerConfigSetting`, with a logged
 * error and no value when the file cannot be read.
 */
#include "net/sync/server/server_config_setting.h"

#include "core/helpers/json_util.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"

namespace qv {

// A key missing from the JSON keeps the value of a default-constructed setting. A new field has to
// be listed here too, or it is neither read nor written.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ServerConfigSetting, RoominfoUrl, ConnectUrl, HeatUrl, EnterRoomUrl,
                                                LeaveRoomUrl, StartCloseRoomUrl, CloseRoomUrl, ChangeSceneUrl,
                                                ChangeSceneToRoomUrl, PlayingUrl, GatewayUrl, Ip, OpenLog,
                                                ServerLocalizationSetting, RoomServiceAddresses)

std::optional<ServerConfigSetting> ServerConfigSetting::Load() {
    const std::optional<std::string> text = ReadTextFile(ConfigFiles::GetPath("server_cfg.json"));
    if (!text) {
        LogService::LogError("ServerConfigSetting.Load server_cfg.json Error ...");
        return std::nullopt;
    }
    return JsonUtil::fromJson<ServerConfigSetting>(*text);
}

}  // namespace qv
