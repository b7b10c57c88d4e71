/*
 * Answers the init, login and transfer routes from accounts kept in memory. A client fetches the
 * init key, signs its login with it and gets back an openId and a token; a transfer request must
 * then show that pair before its resources are recorded. The handlers capture `this`, so the
 * object has to live as long as the server may call them.
 */
#include "backend/map_transfer.h"

#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/resource_transfer.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

/// A logged-in account's transfer token, which nobody may guess.
constexpr size_t kTokenBytes = 16;

/// The signed text of a login: the fields sorted by name as "name=value&", then the key.
std::string SignedText(const Request& request, std::vector<std::string> names, bool email, const std::string& key) {
    // Sorting makes the order in which the callers list the names irrelevant. With b=2, a=1 and
    // key K, either mode yields "a=1&b=2&K": for e-mail the loop leaves out the last ampersand and
    // the return adds it.
    std::ranges::sort(names);
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += names[i] + "=" + request.Param(names[i]);
        if (!email || i + 1 < names.size()) text += "&";
    }
    return text + (email ? "&" : "") + key;
}

}  // namespace

MapTransfer::MapTransfer(Server& server, std::string initKey) : initKey_(std::move(initKey)) {
    server.On("acc/v1/init", [this](const Request&) {
        return Reply::Json(Json{{"code", 1}, {"key", initKey_}}.dump());
    });
    server.On("acc/v1/login/password", [this](const Request& request) { return Login(request, false); });
    server.On("acc/v1/login/password/email", [this](const Request& request) { return Login(request, true); });
    server.On("transfer/request", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<proto::C2S_Req_TransferRes>(AsBytes(request.body));
        // The token is compared only where the openId matches. A request that finds no holder
        // creates no list in transferred_, and its result stays 0.
        const auto holder = std::ranges::find_if(accounts_, [&](const auto& entry) {
            return entry.second.openId == asked.accountId && IsSameSecret(asked.token, entry.second.token);
        });
        uint32_t result = 0;
        if (holder != accounts_.end()) {
            auto& list = transferred_[asked.accountId];
            list.insert(list.end(), asked.resList.begin(), asked.resList.end());
            result = 1;
        }
        return Reply::Of(proto::S2C_Resp_TransferRes{.result = result});
    });
}

void MapTransfer::AddAccount(const std::string& name, const std::string& password) {
    // The size is read before the insertion, so the first account becomes "open1".
    const std::string number = std::to_string(accounts_.size() + 1);
    // The password itself is not kept. Login compares what the client sends with this digest, so a
    // client has to salt and hash the password in the same way first.
    accounts_[name] = {Md5Hex(password + std::string(kPasswordSalt)), "open" + number, RandomSecret(kTokenBytes)};
}

std::string MapTransfer::ClientSettings() {
    return Json{{"PasswordSalt", kPasswordSalt}}.dump(2);
}

Reply MapTransfer::Login(const Request& request, bool email) {
    const std::vector<std::string> password = {"accountName", "appVer", "deviceId", "deviceName", "lang",
                                               "osType",      "osVer",  "password", "time"};
    const std::vector<std::string> mail = {"deviceId", "lang",   "accountName", "oldPassword", "adId",
                                           "appVer",   "osType", "osVer",       "deviceName"};
    if (!IsSameSecret(request.Param("sign"), Md5Hex(SignedText(request, email ? mail : password, email, initKey_)))) {
        return Reply::Json(Json{{"code", 1002}, {"message", "invalid sign"}}.dump());
    }
    const auto account = accounts_.find(request.Param("accountName"));
    // An unknown name and a wrong password give the same answer, so the reply does not tell which
    // it was.
    if (account == accounts_.end() || !IsSameSecret(request.Param("password"), account->second.passwordDigest)) {
        return Reply::Json(Json{{"code", 1001}, {"message", "wrong account or password"}}.dump());
    }
    return Reply::Json(Json{{"code", 1}, {"openId", account->second.openId}, {"token", account->second.token}}.dump());
}

}  // namespace qv::backend
