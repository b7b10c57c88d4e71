#include "app/import/resource_queries.h"

#include <fmt/format.h>

#include "app/import/resource_import.h"
#include "characters/appearance/face.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/task.h"
#include "net/protocol/codec.h"
#include "net/protocol/records/resource_file.h"
#include "net/protocol/records/resource_publishing.h"
#include "net/protocol/schema.h"
#include "net/web/endpoints/files.h"
#include "net/web/http_url.h"
#include "net/web/www_param.h"
#include "resources/store/game_resource_manager.h"
#include "world/effects/decal.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/rendering/sound/audio_source.h"

namespace qv::ResourceImport {
namespace {

using namespace proto;

constexpr size_t kSchemeLength = 7;  // "qvid://"

TaskScope& Routines() {
    static TaskScope routines;
    return routines;
}

void Collect(const std::string& id, std::vector<std::string>& names) {
    // An empty id or a bare scheme has no file name behind it and adds nothing.
    if (id.size() > kSchemeLength) names.push_back(id.substr(kSchemeLength));
}

// Handles the root entity only; everything below it goes through CollectDescendant, which knows
// other types. A mesh part as the root adds just its mesh, while one further down adds its texture
// too.
void CollectOwn(const QVEntity& entity, std::vector<std::string>& names) {
    if (const auto* face = dynamic_cast<const QVFace*>(&entity)) {
        Collect(face->Face.TextureId(), names);
    } else if (const auto* emoji = dynamic_cast<const QVFrameEmoji*>(&entity)) {
        Collect(emoji->FrameEmoji.Image(), names);
        Collect(emoji->AudioSource.AudioClip(), names);
    } else if (const auto* dance = dynamic_cast<const QVDanceAnimation*>(&entity)) {
        Collect(dance->NewAnimation.ClipId(), names);
        Collect(dance->AudioSource.AudioClip(), names);
    } else if (const auto* part = dynamic_cast<const QVMeshPart*>(&entity)) {
        Collect(part->FileMesh.MeshId(), names);
    }
}

void CollectDescendant(const QVEntity& entity, std::vector<std::string>& names) {
    if (const auto* decal = dynamic_cast<const QVDecal*>(&entity)) {
        // IfMade gives null for a decal whose texture component does not exist, and such a decal
        // adds no name.
        if (const QVTextureComponent* texture = decal->Texture.IfMade()) Collect(texture->TextureId(), names);
    } else if (const auto* special = dynamic_cast<const QVSpecialMesh*>(&entity)) {
        Collect(special->Texture.TextureId(), names);
        Collect(special->FileMesh.MeshId(), names);
    } else if (const auto* sound = dynamic_cast<const QVAudioSource*>(&entity)) {
        Collect(sound->AudioSource.AudioClip(), names);
    } else if (const auto* part = dynamic_cast<const QVMeshPart*>(&entity)) {
        Collect(part->FileMesh.MeshId(), names);
        Collect(part->Texture.TextureId(), names);
    }
}

// The member is a getter of the good info, so one walk serves both resource and goods ids. Zero
// means "none" and is skipped: values 5, 0, 5, 9 give 5, 9 when distinct and 5, 5, 9 otherwise.
template <class Member>
std::vector<int64_t> Gather(QVEntity& entity, Member member, bool distinct) {
    std::vector<QVEntity*> entities = entity.GetDescendants();
    // GetDescendants leaves out the entity itself, so it is put in front and its own id comes
    // first.
    entities.insert(entities.begin(), &entity);
    std::vector<int64_t> found;
    for (const QVEntity* each : entities) {
        const int64_t value = (each->GoodInfo.*member)();
        if (value != 0 && (!distinct || std::ranges::find(found, value) == found.end())) found.push_back(value);
    }
    return found;
}

// The names are taken by value because the routine is suspended while the requests run, and a
// reference to the caller's list would dangle by then.
Task CollectDepend(int64_t resGuid, std::vector<std::string> names) {
    co_await EndOfFrame();
    // Shared with the callbacks, so the counter and the list live as long as any request still
    // holds them. With three names, where one look-up fails and two return the same GUID, the
    // counter reaches 3 and the list holds one GUID.
    auto answered = std::make_shared<size_t>(0);
    auto guids = std::make_shared<std::vector<int64_t>>();
    for (const std::string& name : names) {
        const auto count = [answered] { ++*answered; };
        C2F_Req_GetResGuid asked{.fileName = name};
        // A look-up that never gets its answer still counts, or the routine would wait for ever.
        ShopResImport::GetResGuidByUrl(
            std::move(asked),
            [answered, guids](const F2C_Resp_GetResGuid& answer) {
                // Counted before the error code is looked at, since a refused look-up is also an
                // answer and the wait below needs one for each name.
                ++*answered;
                if (answer.errCode == FileErrorCode::Ok && std::ranges::find(*guids, answer.resGuid) == guids->end()) {
                    guids->push_back(answer.resGuid);
                }
            },
            {.onFailed = count});
    }
    while (*answered < names.size()) co_await NextFrame();
    // With no GUID found there is no dependency to register, so no request is sent.
    if (guids->empty()) co_return;
    C2F_Req_ResGuidContain contain{.resGuid = resGuid, .resGuidLst = *guids};
    ShopResImport::FileCreateDepend(std::move(contain), [](const F2C_Resp_ResGuidContain& answer) {
        if (answer.errCode != FileErrorCode::Ok) LogService::LogError("{0}", NameOf(answer.errCode));
    });
}

}  // namespace

std::vector<std::string> DependFileNames(const QVEntity& entity) {
    std::vector<std::string> names;
    // The root comes first, then the descendants in their order. The second pass keeps the first
    // occurrence of each name, so no file is asked for twice.
    CollectOwn(entity, names);
    for (const QVEntity* descendant : entity.GetDescendants()) CollectDescendant(*descendant, names);
    std::vector<std::string> once;
    for (std::string& name : names) {
        if (std::ranges::find(once, name) == once.end()) once.push_back(std::move(name));
    }
    return once;
}

void GetResourceList(EAssetType type, FileListCallback callback, const std::string& search) {
    // Each value is encoded, so that a search text cannot add parameters to an address that carries the digest.
    const WWWParam query{{"accountid", AppConst().UserId},
                         {"accmd5", get_accmd5()},
                         {"subtype", std::to_string(static_cast<int32_t>(type))},
                         {"search", search}};
    const std::string url = HttpUrl::GetUrlByTypeAndName(ShopResImport::kFile, "file/self") + query.QueryText();
    HttpRequest request = HttpRequest::Get(url);
    ShopResImport::ShowToken(request);
    GameResourceManager::Instance().WebDelay(std::move(request), [callback](const HttpResponse& response) {
        // A failed request or a reply that does not decode is only logged and the callback is not
        // run. GetResourceListSearch differs: it calls back with an empty list.
        if (!response.IsOk()) return LogService::LogError("{0}", response.error);
        F2C_Resp_PlayerSelfFile answer;
        if (!TryDecode(F2C_Resp_PlayerSelfFile::kType, &answer, response.body)) {
            return LogService::LogError("the list of own files does not decode");
        }
        if (callback) callback(answer.fileInfos);
    });
}

void GetResourceListSearch(EAssetType type, FileListCallback callback, const std::string& search) {
    const SearchInfo info{.accountid = AppConst().UserId,
                          .accmd5 = get_accmd5(),
                          .filename = search,
                          .fsubtype = static_cast<int32_t>(type)};
    LogService::Log("{0}", info.ToLoggedJson());
    HttpRequest request = HttpRequest::PostForm(HttpUrl::GetUrlByTypeAndName(ShopResImport::kFile, "file/search"),
                                                {HttpFormPart::Text("searchinfo", info.ToJson())});
    ShopResImport::ShowToken(request);
    GameResourceManager::Instance().WebDelay(std::move(request), [callback](const HttpResponse& response) {
        F2C_Resp_SearchFileInfo answer;
        // A decode that fails part way may leave some fields filled, so the answer is reset and
        // the callback sees an empty list.
        if (response.IsOk() && !TryDecode(F2C_Resp_SearchFileInfo::kType, &answer, response.body)) answer = {};
        if (callback) callback(answer.fileInfos);
    });
}

void CheckResourceCopyright(
    QVEntity* entity, std::function<void(bool trial, bool hasOther, const std::vector<int64_t>& trialList)> callback) {
    if (!entity) {
        if (callback) callback(false, false, {});
        return;
    }
    // Distinct, because one resource used by many parts needs a single check. The list is copied
    // into the first callback, which sends it again in the second request.
    const std::vector<int64_t> guids = Gather(*entity, &QVGoodInfoComponent::ResourceGuid, true);
    ShopResImport::CheckHaveOther({.resGuidLst = guids}, [guids, callback](const F2C_Resp_CheckHaveOthers& others) {
        // The two checks run one after the other, and the second starts only from the first one's
        // answer. The callback therefore runs once, with both results.
        const bool hasOther = others.haveOthers == 1;
        ShopResImport::CheckGoodsIsTrialList(
            {.resGuidLst = guids}, [hasOther, callback](const F2C_Resp_CheckTrial& trial) {
                // Trial needs both a successful answer and at least one GUID in it. In any other
                // case the callback gets an empty list.
                const bool isTrial = trial.errCode == FileErrorCode::Ok && !trial.resGuidLst.empty();
                if (callback) callback(isTrial, hasOther, isTrial ? trial.resGuidLst : std::vector<int64_t>{});
            });
    });
}

void CheckCopyright(QVEntity* entity, std::function<void(bool)> callback) {
    const std::vector<int64_t> goods =
        entity ? Gather(*entity, &QVGoodInfoComponent::GoodID, false) : std::vector<int64_t>{};
    // Without goods there is nothing to ask, and the callback gets false at once. So false can
    // mean "no goods" as well as "not confirmed".
    if (goods.empty()) {
        if (callback) callback(false);
        return;
    }
    ShopResImport::StoreCheckgoods({.goods = goods}, [callback](const F2C_Resp_CheckGoodsId& answer) {
        if (callback) callback(answer.errCode == FileErrorCode::Ok);
    });
}

void CollectDependGuid(const LocalFileInfoPtr& resource) {
    const QVEntity* entity = resource->Entity.Get();
    if (!entity) return;
    // The names are read here, while the entity is at hand. The routine gets only strings and the
    // GUID, so it does not matter to it if the entity is gone a frame later.
    std::vector<std::string> names = DependFileNames(*entity);
    if (names.empty()) return;
    Routines().Start(CollectDepend(resource->Resguid, std::move(names)));
}

}  // namespace qv::ResourceImport
