/*
 * Turns the single text that a launcher passes into a map from key to text, and hands that map on
 * to the rest of the client. The constructor does all the checking: it recovers the text, logs it
 * masked, parses it and requires each key of the two lists below, so an object that exists holds
 * them all. Apply and LoginList only read the map afterwards, in either order.
 */
#include "app/shell/startup/launch_parameters.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/preferences.h"
#include "online/social/friends.h"

namespace qv {
namespace {

using Json = nlohmann::json;

// The order matters: LoginList returns the values in this sequence, so inserting or moving a key
// shifts what the Lua side reads by position.
constexpr const char* kLoginKeys[] = {"UserId",  "Token",          "Account", "UserName",   "PlayerSex",     "MapId",
                                      "MapName", "MapCreaterName", "PlayNum", "CollectNum", "MapCreaterHead"};
// Required just as strictly as the login keys, but read only by Apply. A key that Apply looks up
// has to stand in one of the two lists, or `at()` throws.
constexpr const char* kOtherKeys[] = {"deviceId",    "lang",       "sign",       "adId",    "appVer", "osType",
                                      "osVer",       "deviceName", "pointToken", "initKey", "sid",    "RoomId",
                                      "Owner",       "IMUserId",   "IMClientId", "IMToken", "MapMd5", "MapScreenSchema",
                                      "Thumb270x153"};
// Consulted twice: for masking the raw text and for leaving values out of the log line by line. A
// new secret key has to be entered here as well as in its list.
constexpr std::string_view kCredentials[] = {"Token", "sign", "pointToken", "initKey", "sid", "IMToken"};

/// So many arguments, the program's path among them, mean that the text was split at its blanks.
constexpr size_t kSplitArgumentCount = 9;

// `arguments` must not be empty, because of `back()`. From nine arguments on, everything after the
// program's path is joined without a separator, so blanks inside values are lost.
std::string LauncherText(const std::vector<std::string>& arguments) {
    const std::string escaped = arguments.size() < kSplitArgumentCount
                                    ? arguments.back()
                                    : fmt::to_string(fmt::join(arguments.begin() + 1, arguments.end(), ""));
    // Commas are restored before decoding, so a marker that only appears through decoding stays as
    // it is.
    std::string text = UrlDecode(ReplaceAll(escaped, "_/brisklet", ","));
    // The last ",," ends the JSON: `{"a":1},,x` becomes `{"a":1}`. At position 0 it is ignored,
    // since cutting there would leave nothing.
    if (const size_t cut = text.rfind(",,"); cut != std::string::npos && cut > 0) text.resize(cut);
    return text;
}

/// `text` with the value after each credential key masked. It works on the text itself, since the line is logged
/// before the text is known to be JSON.
std::string WithoutCredentials(std::string text) {
    const auto skipBlanks = [&text](size_t at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        return at;
    };
    for (const std::string_view key : kCredentials) {
        const std::string quoted = fmt::format("\"{}\"", key);
        // The replacement below starts behind the key, so `at` stays valid and the search can go
        // on from the next character.
        for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
            size_t begin = skipBlanks(at + quoted.size());
            // Without a colon the quoted word is itself a value, not a key.
            if (begin >= text.size() || text[begin] != ':') continue;
            begin = skipBlanks(begin + 1);
            size_t end = begin;
            if (end < text.size() && text[end] == '"') {
                for (++end; end < text.size() && text[end] != '"'; ++end) {
                    // An escaped quote does not end the value. After a trailing backslash `end`
                    // can pass the text's size, which the `min` below brings back.
                    if (text[end] == '\\') ++end;
                }
                end = std::min(end + 1, text.size());
            } else {
                while (end < text.size() && text[end] != ',' && text[end] != '}') ++end;
            }
            // Unquoted values are masked too: `"sid": 12,` becomes `"sid": "***",`.
            text.replace(begin, end - begin, "\"***\"");
        }
    }
    return text;
}

// Strings come back without their quotes, numbers and booleans as JSON text, so 5 gives "5". An
// empty string is accepted; a missing key, null, an array or an object throws.
std::string ValueOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null() || found->is_structured()) {
        throw DecodeError(fmt::format("the launch parameters lack \"{}\"", key));
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}

}  // namespace

LaunchParameters::LaunchParameters(const std::vector<std::string>& arguments) {
    const std::string text = LauncherText(arguments);
    LogService::Log("[Launcher2Quovale]: {0}", WithoutCredentials(text));
    // With exceptions off, malformed text yields a discarded value, which is no object either, so
    // both cases end in the same DecodeError.
    const Json object = Json::parse(text, nullptr, false);
    if (!object.is_object()) throw DecodeError("the launch parameters are no JSON object");

    for (const std::span<const char* const> keys : {std::span<const char* const>(kLoginKeys), {kOtherKeys}}) {
        for (const char* key : keys) {
            values_[key] = ValueOf(object, key);
            if (std::ranges::find(kCredentials, key) != std::end(kCredentials)) continue;
            LogService::Log("<color=#00ff00ff>{0}: {1}</color>", key, values_[key]);
        }
    }
    // Checked here so that Apply, which parses the value again, does not fall back to 0.
    if (!ParseNumber<int32_t>(values_["MapScreenSchema"])) {
        throw DecodeError("the launch parameter \"MapScreenSchema\" is no integer");
    }
}

void LaunchParameters::Apply() const {
    const LaunchParameters& launch = *this;
    AppConstants& app = AppConst();
    app.platToken = launch["Token"];
    app.mapID = launch["MapId"];
    // The whole text was already URL-decoded once; the map's name goes through a further decoding.
    // LoginList returns it without that second step.
    app.roomName = Util::GetUrlDecodeName(launch["MapName"]);
    app.uuid = launch["deviceId"];
    app.roomID = launch["RoomId"];
    app.privateRoomOwner = launch["Owner"];
    app.IMUserId = launch["IMUserId"];
    app.IMClientId = launch["IMClientId"];
    app.IMToken = launch["IMToken"];
    app.initKey = preferences::GetString("facebookInitKey");

    RecordPointToServer& points = RecordPointToServer::Instance();
    points.selfOpenid = launch["UserId"];
    points.token = launch["Token"];
    points.deviceId = points.uuid = launch["deviceId"];
    points.lang = launch["lang"];
    points.sign = launch["sign"];
    points.adId = launch["adId"];
    points.appVer = launch["appVer"];
    points.osType = launch["osType"];
    points.osVer = launch["osVer"];
    points.deviceName = launch["deviceName"];
    points.selfUsercode = launch["pointToken"];
    points._sid = launch["sid"];
    points.engine_sdk_ver = "2019.3.0";
    points.imei = points.mac = "";
    // The invitation names the map's creator, whom the launcher names beside the map.
    ScriptApiHelper::InviteInfo(launch["MapId"], launch["MapCreaterName"], app.roomName, launch["MapMd5"],
                                ParseNumber<int32_t>(launch["MapScreenSchema"]).value_or(0), launch["Thumb270x153"],
                                launch["PlayNum"], launch["CollectNum"], launch["MapCreaterHead"]);
}

// Reads `values_` directly, so the result has one entry for each login key, empty values included.
std::vector<std::string> LaunchParameters::LoginList() const {
    std::vector<std::string> list;
    for (const char* key : kLoginKeys) list.push_back(values_.at(key));
    return list;
}

}  // namespace qv
