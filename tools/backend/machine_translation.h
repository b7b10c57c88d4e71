#pragma once

#include <map>
#include <string>

#include "backend/server.h"

namespace qv::backend {

/// The account whose signature the machine-translation service expects: a setting of the deployment's, which the
/// clients get in their settings to sign with.
struct TranslationAccount {
    /// 17 decimal digits.
    std::string appId = "20240101000000001";
    /// Letters, digits and underscores; it only ever enters the signature.
    std::string secretKey = "stand_in_secret_key0";
    /// One decimal digit.
    std::string salt = "7";
};

/// The machine-translation service: its signed form, its limits, and a translation that tests can recognise, each
/// line becoming "<" + target + ">" + line. Failures can be planted by request number.
class MachineTranslation {
public:
    static constexpr std::string_view kRoute = "api/trans/vip/translate";
    /// The longest text of several lines, in UTF-16 units, its last line end included.
    static constexpr size_t kLongestBatch = 2002;

    enum class Failure { ServiceError, HttpError, NoResult };

    explicit MachineTranslation(Server& server, TranslationAccount account = {});

    /// The request with that number, counting from 1 over the life of the service, fails so.
    void Fail(int requestNumber, Failure failure);

    /// How a client sets up its account to reach this service at `url` (the backend's address).
    std::string ClientSettings(const std::string& url) const;

private:
    Reply Translate(const Request& request);

    const TranslationAccount account_;
    std::map<int, Failure> planned_;
    int requests_ = 0;
};

}  // namespace qv::backend
