#pragma once

#include <map>
#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

/// The other edition's account service and its transfer service: an init key, logins by password or e-mail that
/// check their signature and the password's salted digest, and transfers of resources to a logged-in account.
class MapTransfer {
public:
    /// The salt of the password digests. A setting of the clients, written with the other settings.
    static constexpr std::string_view kPasswordSalt = "Qv7Salt2024Stand";
    /// The init key that a stand-in gives when no other is set; `Options::transferInitKey` holds the one in use.
    static constexpr std::string_view kDefaultInitKey = "stand-in-init-key";

    /// `initKey` is handed out at "acc/v1/init" and signs the logins.
    MapTransfer(Server& server, std::string initKey);

    const std::string& InitKey() const { return initKey_; }

    /// An account that may log in with that password.
    void AddAccount(const std::string& name, const std::string& password);
    /// The resources transferred to each account id, in the order of the requests.
    const std::map<std::string, std::vector<std::string>>& Transferred() const { return transferred_; }

    /// The settings of a client of these services.
    static std::string ClientSettings();

private:
    struct Account {
        std::string passwordDigest, openId, token;
    };

    Reply Login(const Request& request, bool email);

    const std::string initKey_;
    std::map<std::string, Account> accounts_;
    std::map<std::string, std::vector<std::string>> transferred_;
};

}  // namespace qv::backend
