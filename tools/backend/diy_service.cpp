#include "backend/diy_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/helpers/secrets.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr int32_t kSuccess = 1;
constexpr int32_t kRefused = 401;
constexpr int32_t kUnknown = 404;

Reply Answer(int32_t code, std::string_view message, Json data = nullptr) {
    Json answer{{"code", code}, {"message", message}};
    if (!data.is_null()) answer["data"] = std::move(data);
    return Reply::Json(answer.dump());
}

}  // namespace

bool DiyService::IsSigned(const Request& request) const {
    return request.Param("appKey") == std::to_string(kAppKey) && IsSameSecret(request.Param("sign"), sign_);
}

DiyService::DiyService(Server& server, std::string sign) : server_(server), sign_(std::move(sign)) {
    constexpr std::string_view kDefer = "diy/v3/movra/defer/";
    server_.On("diy/v3/pub/upload/", [this](const Request& request) {
        if (!IsSigned(request)) return Answer(kRefused, "not signed");
        const std::string resGuid = request.Param("resGuid");
        const std::string account = request.Param("account");
        if (resGuid.empty() || account.empty() || !request.params.contains("uploadfile")) {
            return Answer(0, "incomplete form");
        }
        const std::string& file = request.params.at("uploadfile");
        items_[resGuid] = {account, file};
        return Answer(kSuccess, "success",
                      Json{{"fileName", fmt::format("{}.entity", resGuid)}, {"size", std::to_string(file.size())}});
    });
    server_.On(std::string(kDefer), [this, kDefer](const Request& request) {
        if (!IsSigned(request)) return Answer(kRefused, "not signed");
        const std::string resGuid = request.path.substr(kDefer.size());
        const auto item = items_.find(resGuid);
        if (item == items_.end() || item->second.account != request.Param("account")) {
            return Answer(kUnknown, "no such dance");
        }
        deferred_.push_back(resGuid);
        return Answer(kSuccess, "success");
    });
}

std::optional<std::string> DiyService::Uploaded(const std::string& resGuid) const {
    const auto lock = server_.Lock();
    const auto item = items_.find(resGuid);
    return item == items_.end() ? std::nullopt : std::optional(item->second.file);
}

std::vector<std::string> DiyService::Deferred() const {
    const auto lock = server_.Lock();
    return deferred_;
}

}  // namespace qv::backend
