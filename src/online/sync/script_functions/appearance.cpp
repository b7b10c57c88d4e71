#include <array>

#include "characters/avatar/avatar.h"
#include "characters/players/character_creation.h"
#include "core/helpers/digest.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/outfit_service.h"
#include "net/room/player_mgr.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "net/web/http_url.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/script_functions/script_functions.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/script_api.h"
#include "scripting/api/script_routine.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "scripting/host/lua/ref.h"

namespace qv {
namespace {

/// The answers of the content services; they end with the game whose scripts asked.
TaskScope& Requests() {
    static TaskScope requests;
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { requests.StopAll(); });
    return requests;
}

template <class... Values>
void Answer(int32_t owner, const std::string& eventName, const Values&... values) {
    LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::OnlyEventType, eventName, values...);
}

/// Builds an avatar, in that world, of the outfit that the account wears. The signature covers the account as given;
/// the address carries it percent-encoded.
void GetAvatarAppearance(const std::string& account, const std::string& eventName, int32_t owner) {
    WWWParam query{{"account", account},
                   {"sign", Md5Hex(account + ConfigFiles::OutfitSignSuffix())},
                   {"lang", LanguageUtils::GetLanguageSubScript()}};
    const std::string url = CoreFunction::GetAssetServerInfoUrl(ServerType::SERVER_TYPE_FILE) + "user/outfitsInfo";
    SendWebRequest(Requests(), HttpRequest::Get(url + query.QueryText()), [=](HttpResponse& response) {
        // A failed fetch is answered like an unknown account, so that the script that waits for it goes on.
        if (!response.IsOk()) {
            LogService::LogError("The outfit of an account was not fetched: {0}", response.error);
            return Answer(owner, eventName);
        }
        auto outfit = ProtoTool::TryGetStruct<proto::PlayerOutfitsInfo>(response.body);
        QVAvatar* avatar = outfit && outfit->Result == 1 ? CoreFunction::GetAvatarEntity(*outfit, owner) : nullptr;
        if (!avatar) return Answer(owner, eventName);
        GameProcessService::RenewAvatarRetarget(*avatar);
        Answer(owner, eventName, avatar->GetGuid());
    });
}

using Slot = proto::Nested<proto::PlayResourceInfo> proto::HeadPhizPartData::*;
constexpr std::array<Slot, 16> kHeadPhizSlots = {
    &proto::HeadPhizPartData::HeadPhiz1,  &proto::HeadPhizPartData::HeadPhiz2,  &proto::HeadPhizPartData::HeadPhiz3,
    &proto::HeadPhizPartData::HeadPhiz4,  &proto::HeadPhizPartData::HeadPhiz5,  &proto::HeadPhizPartData::HeadPhiz6,
    &proto::HeadPhizPartData::HeadPhiz7,  &proto::HeadPhizPartData::HeadPhiz8,  &proto::HeadPhizPartData::HeadPhiz9,
    &proto::HeadPhizPartData::HeadPhiz10, &proto::HeadPhizPartData::HeadPhiz11, &proto::HeadPhizPartData::HeadPhiz12,
    &proto::HeadPhizPartData::HeadPhiz13, &proto::HeadPhizPartData::HeadPhiz14, &proto::HeadPhizPartData::HeadPhiz15,
    &proto::HeadPhizPartData::HeadPhiz16};

struct Wearer {
    std::shared_ptr<const proto::SuitItem> suit;
    std::string account, md5;
};

/// The room server knows each player's outfit, a client only its own, and the editor its user's.
std::optional<Wearer> FindWearer(int32_t userId) {
    const Player* record = PlayerMgr::FindByUid(userId);
    if (CoreFunction::IsServerAppType()) {
        if (!record || !record->curSuitItem || !record->curSuitItem->SuitItem) return std::nullopt;
        return Wearer{record->curSuitItem->SuitItem, record->Account, record->AccMd5};
    }
    if (CoreFunction::IsNetWorkClientAppType()) {
        if (userId != QVGameMainPlayerService::sharedInstance().PlayerId) return std::nullopt;
        const auto& match = ClientNetworkService::Singleton().matchInfo;
        if (!match.curUseSuit) return std::nullopt;
        return Wearer{match.curUseSuit, match.account, match.AccMd5};
    }
    const auto* items = std::any_cast<proto::M2C_RespUserItem>(&AppConst().m2C_RespUserItem);
    if (!items || !items->CurUseSuit) return std::nullopt;
    Wearer wearer{std::make_shared<proto::SuitItem>(*items->CurUseSuit)};
    if (record) wearer.account = record->Account, wearer.md5 = record->AccMd5;
    return wearer;
}

Task AnswerAtTheEndOfTheFrame(int32_t owner, std::string eventName) {
    co_await EndOfFrame();
    Answer(owner, eventName);
}

/// Loads the expression in slot `index` (1 to 16) of the player's outfit into that world; the event gets its first
/// entity and the slot's name. A slot or a player without one answers without values; so does an empty slot, but only
/// at the end of the frame.
void GetPlayerHeadPhizData(int32_t userId, int32_t index, const std::string& eventName, int32_t owner) {
    const std::optional<Wearer> wearer = FindWearer(userId);
    const bool hasSlot = wearer && wearer->suit->HeadPhizData && index >= 1 && index <= std::ssize(kHeadPhizSlots);
    const proto::HeadPhizPartData* slots = hasSlot ? wearer->suit->HeadPhizData.Get() : nullptr;
    const proto::PlayResourceInfo* slot = slots ? (slots->*kHeadPhizSlots[index - 1]).Get() : nullptr;
    if (!slot) return Answer(owner, eventName);
    if (slot->uniqueId.empty()) {
        Requests().Start(AnswerAtTheEndOfTheFrame(owner, eventName));
        return;
    }
    const std::optional<int64_t> resId = ParseNumber<int64_t>(slot->uniqueId);
    if (!resId) return Answer(owner, eventName);

    ShopResImport::StoreResinforesid(
        {.resId = *resId},
        [=, uniqueId = slot->uniqueId, name = slot->name](const proto::F2C_Resp_ResourceDetailInfoByResId& answer) {
            if (!answer.resInfo) {
                console::Error("$$$$$$$cloth data is null{}", uniqueId);
                return Answer(owner, eventName);
            }
            GameResourceManager::Instance().LoadEntities(
                owner, "qvid://" + answer.resInfo->FileName,
                [=](const std::optional<std::vector<QVEntity*>>& entities) {
                    if (!entities || entities->empty()) return;
                    QVEntity* first = entities->front();
                    first->SetParent(RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, owner));
                    Answer(owner, eventName, first->GetGuid(), name);
                });
        },
        wearer->account, wearer->md5);
}

/// A routine that waits for the end of the frame and then calls the function, once.
ScriptRoutine GetEmoji(std::optional<lua::Ref> callback) {
    return ScriptRoutine({{}, [callback] {
                              if (callback) callback->Call();
                          }});
}

}  // namespace

void BindAppearance(ScriptApi& api) {
    api.Helper()
        .Function("GetAvatarAppearance", &GetAvatarAppearance,
                  "account, eventName, owner: raises the event with a new avatar in that outfit, or without values")
        .Function("GetPlayerHeadPhizData", &GetPlayerHeadPhizData,
                  "userId, index, eventName, owner: raises the event with the expression's entity and name, or "
                  "without values")
        .Function("GetEmoji", &GetEmoji,
                  "callback: a routine that calls the callback at the end of the frame once StartRoutine runs it");
}

}  // namespace qv
