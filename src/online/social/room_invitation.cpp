/*
 * Takes a player into the room named by an invitation: it fetches the map's details from the web
 * service, then hands the application those details and the join. Both steps run in the answer's
 * callback, so the function returns before the outcome is known.
 */
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/map_service.h"
#include "net/web/http_url.h"
#include "net/web/web_hooks.h"
#include "online/social/chat_helper.h"
#include "online/social/friends.h"

namespace qv::ScriptApiHelper {
namespace {

/// How the lobby's scripts are told that the room was chosen through an invitation.
constexpr int64_t kJoinedByInvitation = 4;

}  // namespace

void RequestJoinInRoomID(const std::string& mapGuid, const std::string& roomId) {
    if (QVAppService::sharedInstance().AppType != ApplicationType::Client) return;
    const AppConstants& app = AppConst();
    // An id that is not a number is asked for as 0; the text itself still goes into the log and
    // the join.
    const proto::C2S_GetOneMyMap asked{.account = app.UserId,
                                       .md5 = Md5Hex(app.UserId + "&" + app.UserPwd),
                                       .mapGuid = ParseNumber<int64_t>(mapGuid).value_or(0)};
    ChatHelper::WWWPost(HttpUrl::GET_ONEMYMAP(), ProtoTool::GetPacket(asked), [mapGuid, roomId](Bytes body) {
        const auto answer = ProtoTool::TryGetStruct<proto::S2C_GetMapDetailInfo>(body);
        if (!answer) return LogService::LogError("The details of map {0} came in a form that cannot be read", mapGuid);
        if (answer->ret != proto::ErrorCode::Ok) return;
        // The details go before the join that relies on them. `body` may be moved, as nothing
        // reads it again.
        WebHooks::CallApplication("Network", "RespSetMapData", {std::move(body)});
        WebHooks::CallApplication("Network", "RequestJoinInRoomID", {mapGuid, roomId, kJoinedByInvitation});
    });
}

}  // namespace qv::ScriptApiHelper
