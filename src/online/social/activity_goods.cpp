#include "online/social/activity_goods.h"

#include <algorithm>
#include <array>

#include "core/object_model/app_shared_data.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/http_client.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/activity.h"
#include "net/web/web_hooks.h"
#include "net/web/web_request.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv::ActivityGoods {
namespace {

constexpr std::string_view kRoutes = "main/v4/editor/activityGoods/";
constexpr std::array<std::string_view, 3> kPaths = {"info", "isOwner", "buy"};

TaskScope& Requests() {
    static TaskScope requests;
    static const Subscription resetting = FrameLoop::Resetting().Connect([] { requests.StopAll(); });
    return requests;
}

/// The game whose goods these are: the matched game of a client, the room's game of a room server, and the open map's
/// in the editor. Co-editing changes none of them: the goods belong to the game, not to the map being edited.
int64_t GetGameId() {
    const QVAppService& app = QVAppService::sharedInstance();
    if (app.IsClientAppType()) return static_cast<int64_t>(ClientNetworkService::Singleton().matchInfo.gameId);
    if (!app.IsStudioAppType()) return static_cast<int64_t>(ServerState::Instance().GameId);
    const std::optional<RuntimeScene>& scene = AppSharedData::RuntimeActiveScene;
    return scene ? std::max<int64_t>(scene->MapRecid, 0) : 0;
}

/// The client world and the editor ask the gateway the application knows; a room server asks the one it is configured
/// with, since nothing sets the application's own there.
const std::string& GatewayOf(int32_t owner) {
    if (owner == CLIENT_OWNER || CoreFunction::IsStudioAppType()) return AppConst().GatewayUrl;
    return PhysicNetworkServiceHelper::Singleton().config.GatewayUrl;
}

template <class... Values>
void Raise(int32_t owner, const std::string& event, const Values&... values) {
    LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::OnlyEventType, event, values...);
}

/// Throws for an answer without the good, which the script hears of as of a failed request.
std::vector<std::string> FileNames(const proto::Resp_ActivityGoods_Info& answer) {
    if (!answer.GoodInfo) {
        throw DecodeError(fmt::format("the goods' answer holds no good ({0})", static_cast<int32_t>(answer.Code)));
    }
    std::vector<std::string> names;
    for (const proto::ActivityGoodsInfo& part : answer.GoodInfo->ChildSuit) names.push_back(part.FileName);
    if (names.empty()) names.push_back(answer.GoodInfo->FileName);
    return names;
}

void Answer(Kind kind, const Bytes& body, const std::string& event, int32_t owner) {
    switch (kind) {
        case Kind::Info:
            return Raise(owner, event, FileNames(ProtoTool::GetStruct<proto::Resp_ActivityGoods_Info>(body)));
        case Kind::Owner:
            return Raise(owner, event, ProtoTool::GetStruct<proto::Resp_ActivityGoods_IsOwner>(body).OwnState);
        case Kind::Buy:
            return Raise(
                owner, event,
                ProtoTool::GetStruct<proto::Resp_ActivityGoods_Buy>(body).Code == proto::ActivityGoodsCode::Ok);
    }
}

}  // namespace

Task GetServerGoodsInfo(std::string path, Bytes request, Kind kind, std::string event, int32_t owner) {
    // Owners other than the two worlds have no address.
    const bool known = std::find(kPaths.begin(), kPaths.end(), path) != kPaths.end();
    if (!known || (owner != SERVER_OWNER && owner != CLIENT_OWNER)) {
        LogService::LogError("No activity-goods request to \"{0}\" for world {1}", path, owner);
        // Like a failed answer, in a later frame.
        co_await NextFrame();
        Raise(owner, event);
        co_return;
    }
    const std::string proof = WebHooks::Get().dataStoreProof();
    const std::string url = GatewayOf(owner) + std::string(kRoutes) + path + (proof.empty() ? "" : "?" + proof);
    const HttpResponse response = co_await SendHttp(HttpRequest::Post(url, std::move(request)));
    if (!response.IsOk()) {
        LogService::LogError("NetworkManager.GetSocktSeverList Error, {0} {1} {2}", url, response.error,
                             response.status);
        Raise(owner, event);
        co_return;
    }
    try {
        Answer(kind, response.body, event, owner);
    } catch (const std::exception& failure) {
        LogService::LogError("{0}", failure.what());
        Raise(owner, event);
    }
}

RunningTask Send(const std::string& path, const Bytes& request, Kind kind, const std::string& event, int32_t owner) {
    return Requests().Start(GetServerGoodsInfo(path, request, kind, event, owner));
}

void GetGoodsInfo(int64_t goodsId, const std::string& event, int32_t owner) {
    Send("info", ProtoTool::GetPacket(proto::Req_ActivityGoods_Info{.GameId = GetGameId(), .GoodsId = goodsId}),
         Kind::Info, event, owner);
}

void GetPlayerProductInfo(const std::string& account, int64_t goodsId, const std::string& event, int32_t owner) {
    Send("isOwner", ProtoTool::GetPacket(proto::Req_ActivityGoods_IsOwner{.Account = account, .GoodsId = goodsId}),
         Kind::Owner, event, owner);
}

void AcquireGoods(const std::string& account, int64_t goodsId, const std::string& event, int32_t owner) {
    Send("buy",
         ProtoTool::GetPacket(
             proto::Req_ActivityGoods_Buy{.Account = account, .GoodsId = goodsId, .GameId = GetGameId()}),
         Kind::Buy, event, owner);
}

void Reset() {
    Requests().StopAll();
}

}  // namespace qv::ActivityGoods
