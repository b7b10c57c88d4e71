#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

/// The service of player-made items: it keeps the entity file of a dance made from a video, and then makes its
/// thumbnail later. Both requests carry the application's key and signature in their query, and are refused with
/// code 401 without them.
///
///     diy/v3/pub/upload/              form "account", "resGuid", "fileType", "uploadfile":
///                                     JSON {"code": 1, "message", "data": {"fileName", "size"}}
///     diy/v3/movra/defer/<resGuid>    form "account": JSON {"code": 1, "message"} once that dance's file is kept
class DiyService {
public:
    /// The application key that the clients read from "config_diyShop.json".
    static constexpr int32_t kAppKey = 548231;

    /// Checks requests against `sign`, the signature of the clients' "config_diyShop.json"; empty refuses them all.
    DiyService(Server& server, std::string sign);

    /// The entity file kept for a resource, if one was uploaded.
    std::optional<std::string> Uploaded(const std::string& resGuid) const;
    /// The resources whose thumbnails were asked for, in order.
    std::vector<std::string> Deferred() const;

private:
    struct Item {
        std::string account;
        std::string file;
    };

    bool IsSigned(const Request& request) const;

    Server& server_;
    std::string sign_;
    std::map<std::string, Item> items_;
    std::vector<std::string> deferred_;
};

}  // namespace qv::backend
