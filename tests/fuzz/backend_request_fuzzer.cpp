// Requests to the backend's routes, as a client of any kind may post them. The first byte picks the route, the second
// how the body is labelled (a form, a record, JSON or a form of parts) and, by its top bit, whether the request shows
// the room servers' key, and the rest is the body. The backend keeps
// what the requests change, so that one input can prepare the next.

#include <httplib.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "core/runtime/log_service.h"

namespace {

constexpr std::array kRoutes{"acc/v1/init",
                             "acc/v1/login/password",
                             "acc/v1/login/password/email",
                             "ai/api/audit/2.0/text",
                             "data/currency/getCurrency",
                             "data/goods/buy",
                             "data/goods/checkReceipt",
                             "data/goods/confirm",
                             "data/goods/ownsAsset",
                             "data/goods/ownsSubscription",
                             "data/map/getCommodityInfo",
                             "data/map/product",
                             "data/map/subscription",
                             "diy/v3/pub/upload/",
                             "file/check",
                             "file/create",
                             "file/gm_img_update",
                             "file/phoneCreate",
                             "file/phoneDelete",
                             "file/resContain",
                             "file/search",
                             "file/self",
                             "file/upload",
                             "im/login",
                             "im/voice",
                             "main/v4/editor/activityGoods/buy",
                             "main/v4/editor/activityGoods/info",
                             "main/v4/editor/activityGoods/isOwner",
                             "map/info",
                             "match/closeRoom",
                             "match/connectVerify",
                             "match/heatbeat",
                             "match/join",
                             "match/maps",
                             "match/playing",
                             "match/roomInfo",
                             "outfit/updateBodyScaleParam",
                             "outfit/updateUserOutfits",
                             "outfit/userItem",
                             "playing/delTeleportData",
                             "playing/getTeleportData",
                             "playing/setTeleportData",
                             "point/",
                             "presence/gameStatus",
                             "presence/ignored",
                             "presence/online",
                             "presence/setIgnored",
                             "presence/userCode",
                             "server/list",
                             "server_info/",
                             "store/checkHaveOthers",
                             "store/checkTrial",
                             "store/checkgoods",
                             "store/getResGuid",
                             "store/getUnCheckResInfo",
                             "store/getallofficialres",
                             "store/resinfo",
                             "store/search",
                             "team/item/create",
                             "team/item/delete",
                             "team/member/invite",
                             "team/member/list",
                             "team/member/quit",
                             "team/member/remove",
                             "transfer/request",
                             "user/headPortrait",
                             "user/outfitsInfo",
                             "user/nickname",
                             "video/convert",
                             "video/motion/",
                             "video/status",
                             "video/upload"};

constexpr std::string_view kRoomServerKey = "room-server-key";

constexpr std::array<std::string_view, 4> kContentTypes{"application/x-www-form-urlencoded", "application/octet-stream",
                                                        "application/json", "multipart/form-data; boundary=B"};

qv::backend::Backend* service = nullptr;
httplib::Client* client = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    using namespace qv;
    LogService::EnableLog = std::getenv("QUOVALE_FUZZ_LOG") != nullptr;
    service = new backend::Backend(backend::Options{
        .diySign = "sign", .videoKey = "key", .videoSecret = "secret", .roomServerKey = std::string(kRoomServerKey)});
    client = new httplib::Client(service->Url().substr(0, service->Url().size() - 1));
    // One connection for all: thousands a second would use up the loopback's ports.
    client->set_keep_alive(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool asRoomServer = (data[1] & 0x80) != 0;
    const std::string route = "/" + std::string(kRoutes[data[0] % kRoutes.size()]) +
                              (asRoomServer ? "?key=" + std::string(kRoomServerKey) : "");
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto answer = client->Post(route, body, std::string(kContentTypes[data[1] % kContentTypes.size()]));
    // Every request is answered, with an error status if need be.
    if (!answer) std::abort();
    return 0;
}
