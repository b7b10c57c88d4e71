#pragma once

#include <string>
#include <string_view>

#include "net/protocol/server_type.h"

/// Addresses of the web services. They follow `AppConst().GatewayUrl`, so a switch of servers takes effect at once.
namespace qv::HttpUrl {

/// The gateway's address, whatever the type; empty until the server information has arrived.
std::string GetUrlByType(ServerType type);
std::string GetUrlByTypeAndName(ServerType type, std::string_view urlName);

std::string GET_ONEMYMAP();
std::string PUSHOPEN_MAP();

/// The part of an address that may be logged: queries carry credentials.
std::string_view WithoutQuery(std::string_view url);

}  // namespace qv::HttpUrl

namespace qv::CoreFunction {

/// The file service's address: on a room server `QVAssetUrl`, which starts out as the gateway; elsewhere the gateway.
std::string GetAssetServerInfoUrl(ServerType type);

}  // namespace qv::CoreFunction
