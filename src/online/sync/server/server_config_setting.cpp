/*
 * Reads the server's settings from JSON and builds request addresses that carry the server's key.
 * Load picks the file, parses it, tries each member alone and only then converts the whole object.
 * A file that cannot be read gives nothing, while bad content throws, so a caller has both
 * outcomes to handle.
 */
#include "online/sync/server/server_config_setting.h"

#include "core/helpers/json_util.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv {

// A field is read only if it is listed here. Members that the file leaves out keep the struct's
// defaults, such as false for OpenLog, and unknown ones are ignored.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ServerConfigSetting, RoominfoUrl, ConnectUrl, HeatUrl, EnterRoomUrl,
                                                LeaveRoomUrl, StartCloseRoomUrl, CloseRoomUrl, ChangeSceneUrl,
                                                ChangeSceneToRoomUrl, PlayingUrl, GatewayUrl, Ip, OpenLog,
                                                ServerLocalizationSetting, RoomServiceAddresses, RoomServerKey, SignKey)

std::string ServerConfigSetting::Keyed(const std::string& url) const {
    // An empty url stays empty instead of becoming a bare query. With the key k1, "/room" becomes
    // "/room?key=k1" and "/room?id=7" becomes "/room?id=7&key=k1".
    if (url.empty()) return url;
    return fmt::format("{}{}key={}", url, url.find('?') == std::string::npos ? '?' : '&', PercentEncode(RoomServerKey));
}

std::optional<ServerConfigSetting> ServerConfigSetting::Load() {
    std::filesystem::path file = ConfigFiles::GetPath("server_cfg.json");
    // Like the other files, one that the chosen folder lacks is the shipped one.
    if (!std::filesystem::exists(file)) file = ContentFolder() / "server_cfg.json";
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        LogService::LogError("ServerConfigSetting.Load server_cfg.json Error ...");
        return std::nullopt;
    }
    // With exceptions off, text that is not JSON parses to a discarded value, which fails the
    // is_object test below just as an array would.
    const nlohmann::json object = nlohmann::json::parse(*text, nullptr, false);
    if (!object.is_object()) throw DecodeError(file.string() + " holds no JSON object");
    // One member at a time, because the library's own message does not say which is wrong.
    for (const auto& [name, value] : object.items()) {
        try {
            nlohmann::json::object({{name, value}}).get<ServerConfigSetting>();
        } catch (const nlohmann::json::exception&) {
            throw DecodeError(fmt::format("{}: \"{}\" cannot be of type {}", file.string(), name, value.type_name()));
        }
    }
    return object.get<ServerConfigSetting>();
}

}  // namespace qv
