/*
 * Builds service addresses from the gateway address, which is read anew on each call, except that
 * a room server keeps its asset address once it has one.
 */
#include "net/web/http_url.h"

#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"

namespace qv {

std::string HttpUrl::GetUrlByType(ServerType) {
    return AppConst().GatewayUrl;
}

std::string HttpUrl::GetUrlByTypeAndName(ServerType type, std::string_view urlName) {
    // No separator is added, so the gateway address must end in a slash.
    return GetUrlByType(type).append(urlName);
}

std::string HttpUrl::GET_ONEMYMAP() {
    return GetUrlByTypeAndName(ServerType::SERVER_TYPE_FILE, "map/info");
}

std::string HttpUrl::PUSHOPEN_MAP() {
    return GetUrlByTypeAndName(ServerType::SERVER_TYPE_FILE, "map/openMap");
}

std::string_view HttpUrl::WithoutQuery(std::string_view url) {
    return url.substr(0, url.find('?'));
}

std::string CoreFunction::GetAssetServerInfoUrl(ServerType type) {
    if (IsClientAppType() || IsStudioAppType()) {
        return HttpUrl::GetUrlByType(type);
    }
    // Filled on first use and then kept; an empty gateway address leaves it empty, so the next
    // call tries again.
    if (AppConst().QVAssetUrl.empty()) {
        AppConst().QVAssetUrl = HttpUrl::GetUrlByType(type);
    }
    return AppConst().QVAssetUrl;
}

}  // namespace qv
