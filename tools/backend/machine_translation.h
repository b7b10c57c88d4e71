#pragma once

#include <map>
#include <string>

#include "backend/server.h"

namespace qv::backend {

/// The machine-translation service: its signed form, its limits, and a translation that tests can recognise, each
/// line becoming "<" + target + ">" + line. Failures can be planted by request number.
class MachineTranslation {
public:
    /// The account that clients sign with. A setting of theirs, written with the other settings.
    static constexpr std::string_view kAppId = "20240101000000001";
    static constexpr std::string_view kSecretKey = "stand_in_secret_key0";
    static constexpr std::string_view kSalt = "7";
    static constexpr std::string_view kRoute = "api/trans/vip/translate";
    /// The longest text of several lines, in UTF-16 units, its last line end included.
    static constexpr size_t kLongestBatch = 2002;

    enum class Failure { ServiceError, HttpError, NoResult };

    explicit MachineTranslation(Server& server);

    /// The request with that number, counting from 1 over the life of the service, fails so.
    void Fail(int requestNumber, Failure failure);

    /// How a client sets up its account to reach this service at `url` (the backend's address).
    static std::string ClientSettings(const std::string& url);

private:
    Reply Translate(const Request& request);

    std::map<int, Failure> planned_;
    int requests_ = 0;
};

}  // namespace qv::backend
