#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/i18n/map_transfer_panel.h"

namespace qv {

struct HttpResponse;

/// The account side of the map transfer tool: it finds the other edition's account service, fetches its signing key,
/// logs in to the target account and asks for the resources of the panel to be transferred there. Results reach the
/// panel as tips. It must outlive its requests; the editor keeps it with its panel. Main thread only.
class TranslationAccount {
public:
    /// Reads the edition of row 1 of `LanguageSelect`, and the password salt of "config_transfer.json".
    explicit TranslationAccount(TranslationMap& panel);
    /// Answers that come later find it gone.
    ~TranslationAccount() { *alive_ = false; }
    TranslationAccount(const TranslationAccount&) = delete;
    TranslationAccount& operator=(const TranslationAccount&) = delete;

    /// The server information, then the init key; each step waits for the one before. Done calls `ready`.
    void GetServerInfo(std::function<void()> ready = {});
    /// Logs in by password in the Chinese edition, by e-mail in the English one, and then transfers.
    void LoginClick(const std::string& account, const std::string& password);
    /// Transfers the resources to the account at once.
    void SendRes(std::vector<std::string> resList, std::string accountId, std::string token);

    /// The salted digest that the services know a password by.
    static std::string PasswordDigest(const std::string& password, const std::string& salt);
    using Fields = std::vector<std::pair<std::string, std::string>>;
    /// The password login's signature: the fields sorted by name, each "name=value&", directly followed by the key.
    static std::string SignPassword(const Fields& fields, const std::string& key);
    /// The e-mail login's: the same joined by "&", then "&" and the key.
    static std::string SignEmail(const Fields& fields, const std::string& key);

    std::string _systemLanguage = "6";
    std::string _lang = "en_US";
    std::string _osType = "05";
    std::string platUrl, transferUrl, InitKey;
    /// Seconds.
    int transferResTimeout = 60;
    /// The separators of a signing text: between a name and its value, and after each field.
    static constexpr std::array<std::string_view, 2> symboys{"=", "&"};

private:
    void RequestInitKey(std::function<void()> ready);
    void PasswordLogin(const std::string& account, const std::string& password);
    void EmailLogin(const std::string& account, const std::string& password);
    void LoginAnswered(const std::string& url, const HttpResponse& response, bool email);

    TranslationMap& panel_;
    /// The password salt, a setting that the account service shares.
    std::string pwdStr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
