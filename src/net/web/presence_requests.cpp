#include <chrono>

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/web/http_url.h"
#include "net/web/network_manager.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"

namespace qv {
namespace {

std::string Joined(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) joined += (joined.empty() ? "" : ",") + id;
    return joined;
}

/// Posts a signed form of the user's credentials and `fields` to the presence route `route`, and hands the answer's
/// text to `onAnswer`. A failed request, or an answer that `onAnswer` cannot read, is logged.
void Ask(std::string_view route, WWWParam fields, std::function<void(std::string_view answer)> onAnswer) {
    const AppConstants& app = AppConst();
    fields.paramDic["account"] = app.UserId;
    fields.paramDic["token"] = app.Token;
    fields.Sign();
    const std::string url = HttpUrl::GetUrlByType(ServerType::SERVER_TYPE_MAIN) + "presence/" + std::string(route);
    SendWebRequest(
        GameRequests(), FormPost(url, fields), [url, onAnswer = std::move(onAnswer)](HttpResponse& response) {
            if (!response.IsOk()) {
                return LogService::LogError("The presence request {0} failed: {1}", HttpUrl::WithoutQuery(url),
                                            response.error);
            }
            try {
                onAnswer(response.Text());
            } catch (const std::exception& error) {
                LogService::LogError("The presence request {0} failed: {1}", HttpUrl::WithoutQuery(url), error.what());
            }
        });
}

/// Reads the answer's "data" for `onData` when its `code` is 1. `failure` starts the line that logs another code.
std::function<void(std::string_view)> DataOf(std::string failure, NetworkManager::PresenceAnswer onData) {
    return [failure = std::move(failure), onData = std::move(onData)](std::string_view text) {
        const nlohmann::json answer = nlohmann::json::parse(text);
        const int code = answer.value("code", 0);
        if (code != 1) {
            return LogService::LogError("{0}{1} {2}", failure, code, answer.value("message", ""));
        }
        onData(answer.value("data", nlohmann::json()).dump());
    };
}

}  // namespace

void NetworkManager::GetOtherUserCode(const std::vector<std::string>& ids, PresenceAnswer onData) {
    Ask("userCode", {{"ids", Joined(ids)}}, DataOf("CheckRelationError : code == ", std::move(onData)));
}

void NetworkManager::GetGameStatus(const std::vector<std::string>& ids, PresenceAnswer onData) {
    Ask("gameStatus", {{"ids", Joined(ids)}}, DataOf("GetGameStatus failed: ", std::move(onData)));
}

void NetworkManager::CheckOnlineStatus(const std::string& id, PresenceAnswer onData) {
    Ask("online", {{"id", id}}, DataOf("CheckOnlineStatus failed: ", std::move(onData)));
}

proto::IgnoreList NetworkManager::IMGetIgnorePlayers(std::string_view answer) {
    return proto::FromJson<proto::IgnoreList>(answer);
}

void NetworkManager::GetIgnorePlayers(const std::string& id, std::function<void(const IgnoredCodes&)> onIgnored) {
    Ask("ignored", {{"id", id}}, [onIgnored = std::move(onIgnored)](std::string_view text) {
        const proto::IgnoreList ignored = IMGetIgnorePlayers(text);
        if (ignored.code != 1) {
            return LogService::LogError("GetIgnorePlayers failed: {0} {1}", ignored.code, ignored.message);
        }
        onIgnored(ignored.data);
    });
}

void NetworkManager::SaveIgnorePlayers(const std::string& id, const std::vector<std::string>& userCodes) {
    // Saves may pass each other on the way: the service keeps the one made last, by this stamp.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    Ask("setIgnored",
        {{"id", id}, {"ignored", nlohmann::json(userCodes).dump()}, {"stamp", std::to_string(stamp.count())}},
        DataOf("SaveIgnorePlayers failed: ", [](const std::string&) {}));
}

}  // namespace qv
