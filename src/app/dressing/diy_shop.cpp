/*
 * Receives the host app's messages, keeps their fields on the page and either previews a picture
 * on the display human or turns it into an uploaded item. Pictures and dances meet in
 * UploadClothTextureAndVideoData, which converts a file in the page's folder and uploads it
 * through ResourceImport. Videos leave through the `_svtks` client, and the finished motion comes
 * back through its download callback to the same method. The steps read goodsName, base64 and
 * curScendMenu from the page, so these must be set before a step starts. Work that ends later
 * holds a handle and looks the page up again.
 */
#include "app/dressing/diy_shop.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/import/resource_import.h"
#include "app/session/game_session_hooks.h"
#include "characters/appearance/face.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/dances/frame_emoji.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "resources/formats/asset_blob.h"
#include "resources/store/entity_resources.h"
#include "resources/store/game_resource_manager.h"
#include "resources/store/local_resources.h"

namespace qv {
namespace {

using Cloth = HumanChangeCloth;

// Set by each OnCreate. As a handle it can answer null after the page is gone, which Instance
// passes on to its callers.
Handle<DiyShop> instance;

// Calling an empty std::function throws, so a hook that the shell left unconnected is skipped
// here.
template <class Hook, class... Args>
void Tell(const Hook& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

// Does nothing where the avatar is gone or has no node, so callers need not check.
void SetShown(const Handle<QVAvatar>& human, bool shown) {
    QVAvatar* avatar = human.Get();
    if (Node* node = avatar ? avatar->GetGameObject() : nullptr) node->SetActive(shown);
}

/// Waits, without a limit, until the display human and all its parts have loaded.
Task CheckPeople(Handle<DiyShop> shop) {
    while (!Cloth::AvatarPartResIntegrity()) co_await EndOfFrame();
    LogService::Log("people load complete");
    // The wait may span many frames, so the page is looked up only now and may have gone in the
    // meantime.
    if (DiyShop* page = shop.Get()) page->WearDiyCloth();
}

/// The upload hooks that the application's Lua starts by hand: each runs three seconds later, on a page still there.
Task ThreeSecondsLater(Handle<DiyShop> shop, void (*upload)(DiyShop&)) {
    // The coroutine keeps its own copy of the handle, and the page is looked up only after the
    // wait.
    co_await WaitSeconds(3);
    if (DiyShop* page = shop.Get()) upload(*page);
}

// Fills the page's fields as a message from the host app would. Preview type 0 makes
// DisplayInWindow upload at once. If no readable white texture can be had, base64 stays empty and
// the upload ends before a file is written.
void UploadWhitePicture(DiyShop& page) {
    page.curScendMenu = 110;
    page.goodsName = "upcloth";
    const render::TexturePtr white = QVLocalResourceService::GetWhiteTexture();
    const render::TexturePtr readable = white ? DiyShop::GetTexture(*white) : nullptr;
    page.base64 = readable ? ToBase64(readable->GetImage().EncodePng()) : std::string();
    page.previewType = 0;
    AppConst().isPlatSubmit = true;
    page.DisplayInWindow("1234");
}

void UploadTestDance(DiyShop& page) {
    page.curScendMenu = 127;
    page.goodsName = "test.qv";
    page.UploadClothTextureAndVideoData(false, "1234", {});
}

// Yields an id only where the kind and the entity's type agree: 110000 to 110002 need a garment,
// 110003 a face and 120000 a frame emoji. A mismatch, a dance or an unknown kind gives an empty
// id, which the caller reports as a failure.
std::string TextureIdOf(const QVEntity& item, int32_t partId) {
    switch (partId) {
        case DiyShop::shirt:
        case DiyShop::pant:
        case DiyShop::shoe:
            if (const auto* garment = item.As<QVGarment>())
                return const_cast<QVGarment*>(garment)->Garment().TextureId();
            return {};
        case DiyShop::face:
            if (const auto* face = item.As<QVFace>()) return face->Face.TextureId();
            return {};
        case DiyShop::FrameEmoji:
            if (const auto* emoji = item.As<QVFrameEmoji>()) return emoji->FrameEmoji.Image();
            return {};
        default: return {};
    }
}

}  // namespace

// The one set of hooks is made at the first call and belongs to no page, so connections outlast a
// change of stage.
DiyShopHooks& DiyShopHooks::Get() {
    static DiyShopHooks hooks;
    return hooks;
}

// "a/b/cat" gives "cat", while "a/" has an empty last part and "../.." ends in "..", so both of
// these give none. Every path built from goodsName must pass through here.
std::optional<std::filesystem::path> DiyFileName(const std::string& goodsName) {
    const std::filesystem::path name = std::filesystem::path(goodsName).filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

DiyShop* DiyShop::Instance() {
    return instance.Get();
}

void DiyShop::OnCreate() {
    instance = *this;
    // The host app names the files; they are kept in a folder of their own, never among the program's data.
    tempFolder_ = DataFolder() / "diy";
    // A folder that already exists is no error. If it could not be made, the later write or read
    // of an item's file fails and is logged there.
    std::error_code ignored;
    std::filesystem::create_directories(tempFolder_, ignored);
    // The dressing room takes a plain function pointer, so the static method finds the page
    // through Instance.
    Cloth::RefeshDisplayPeopleCloth = &ResetShownPreview;
}

void DiyShop::ResetShownPreview() {
    if (DiyShop* page = Instance()) page->ResetPreviewPeopleCloth();
}

void DiyShop::Update() {
    // A developer's shortcut: the A key uploads the dance "anim01" of the page's folder.
    if (!input::WentDown(input::KeyCode::A)) return;
    curScendMenu = 127;
    // The upload step appends the extension, so this reads "anim01.qv" in the page's folder.
    goodsName = "anim01";
    UploadClothTextureAndVideoData(false, "1234", {});
}

void DiyShop::OnDestroy() {
    Cloth::RefeshDisplayPeopleCloth = nullptr;
}

void DiyShop::toEngineForClothData(const std::string& message) {
    const auto fields = SplitText(message, ";");
    constexpr size_t kFields = 6;
    // The check comes before any field is stored, so a short message leaves the page as it was.
    // Fields after the sixth are ignored, and the name and description must hold no ';', which
    // would shift the fields behind them.
    if (fields.size() < kFields) return LogService::LogError("toEngineForClothData: fewer than six fields");
    base64 = fields[0], goodsName = fields[1], goodsDesc = fields[2];
    // A kind that is no number becomes 0, which matches no garment in WearDiyCloth; a preview type
    // that is no number becomes 0 and so means upload. For example, "...;110000;1;77" previews a
    // shirt, and "...;110000;0;77" uploads it with file id 77.
    curScendMenu = ParseNumber<int32_t>(fields[3]).value_or(0);
    previewType = ParseNumber<int32_t>(fields[4]).value_or(0);
    resOnlyId = fields[5];
    DisplayInWindow(resOnlyId);
}

void DiyShop::toEngineForClothTextureData(const std::string& message) {
    const auto fields = SplitText(message, ";");
    if (fields.size() < 3) return LogService::LogError("toEngineForClothTextureData: fewer than three fields");
    // A part id that is no number becomes 0, for which TextureIdOf finds no texture, so the
    // request ends in clothTextureDataFailed.
    GainClothTextureDataForApp(std::string(fields[0]), ParseNumber<int32_t>(fields[1]).value_or(0),
                               std::string(fields[2]));
}

void DiyShop::DisplayInWindow(const std::string& fileId) {
    // A picture has no resource id yet, so the last argument is empty.
    if (previewType != 1) return UploadClothTextureAndVideoData(true, fileId, {});
    LogService::Log("preview strat{0}", previewType);
    // The display human is shown first and dressed only when CheckPeople finds its parts loaded,
    // since WearDiyCloth works on those parts. Nothing is uploaded on this path.
    DisplayPeople(true);
    Tasks().Start(CheckPeople(*this));
}

void DiyShop::Upload() {
    Tasks().Start(ThreeSecondsLater(*this, UploadWhitePicture));
}

void DiyShop::UploadVideo() {
    Tasks().Start(ThreeSecondsLater(*this, UploadTestDance));
}

void DiyShop::DisplayPeople(bool show) {
    SetShown(Cloth::e1, !show);
    SetShown(Cloth::displayMan, show);
    if (QVAvatar* display = Cloth::displayMan.Get()) display->State.State.Set(ActionState::Idle);
    CallApplicationLua({"WriteShopMessagesCtrl", "OpenDisplayPage"});
}

// Changes only the display human's look, not its stored clothes, so that ResetPreviewPeopleCloth
// can restore them. It reads base64 and curScendMenu, which must still belong to the picture being
// previewed.
void DiyShop::WearDiyCloth() {
    QVAvatar* display = Cloth::displayMan.Get();
    render::TexturePtr texture;
    // Both the Base64 text and the image come from outside, so any failure to decode them ends in
    // a blank 512 by 512 picture instead of stopping the preview.
    try {
        texture = std::make_shared<render::Texture>(render::Image::Decode(FromBase64(base64)));
        LogService::Log("load preview texture succeed");
    } catch (const std::exception& error) {
        // The picture keeps the blank that it was made with.
        LogService::LogWarning("The preview picture does not decode: {0}", error.what());
        texture = std::make_shared<render::Texture>(render::Image(512, 512));
    }
    if (!display) return;
    auto* worn = display->GetChild<QVShirt>();
    auto* trousers = display->GetChild<QVPants>();
    switch (curScendMenu) {
        case shirt:
            // Both weights are set each time, so the garment with the picture has 2 and the other
            // 1 whatever an earlier preview left behind.
            if (trousers) trousers->Pants.Weight.Set(1);
            if (worn) worn->Shirt.Weight.Set(2);
            display->Outfit.DoShirtTexture(texture);
            break;
        case pant:
            if (worn) worn->Shirt.Weight.Set(1);
            if (trousers) trousers->Pants.Weight.Set(2);
            display->Outfit.DoPantTexture(texture);
            break;
        case face:
            // The face's frame animation is switched off while the still picture is worn;
            // ResetPreviewPeopleCloth switches it on again.
            if (auto* head = display->GetChild<QVFace>()) head->FrameImage.Active.Set(false);
            display->Outfit.DoFaceTexture(texture);
            break;
        // Shoes, emojis and dances have no preview here, so the human keeps its look.
        default: break;
    }
}

// Restores only the part that curScendMenu names, so the kind must not change between the preview
// and this call.
void DiyShop::ResetPreviewPeopleCloth() {
    LogService::Log("leave display page");
    Tell(DiyShopHooks::Get().leaveDisplayWindow);
    if (QVAvatar* display = Cloth::displayMan.Get()) {
        const Cloth::PeopleClothResId& stored = *Cloth::peopleClothResId;
        if (curScendMenu == face) {
            if (auto* head = display->GetChild<QVFace>()) {
                // The preview replaced the texture through Outfit and left TextureId alone, so the
                // id may still equal the stored one. Clearing it first makes the second Set a real
                // change of value. The trousers and the shirt below follow the same pattern.
                head->Face.TextureId.Set({});
                head->Face.TextureId.Set(stored.face);
                QVFrameImageComponent& frames = head->FrameImage;
                frames.TilesX.Set(frames.TilesX()), frames.TilesY.Set(frames.TilesY());
                frames.Count.Set(frames.Count()), frames.Frametime.Set(frames.Frametime());
                frames.Cycleinterval.Set(frames.Cycleinterval());
                // Active undoes what WearDiyCloth set for the face; Looped and Playing are turned
                // on whatever they were before.
                frames.Active.Set(true), frames.Looped.Set(true), frames.Playing.Set(true);
            }
        } else if (curScendMenu == pant) {
            if (auto* trousers = display->GetChild<QVPants>()) {
                trousers->Pants.TextureId.Set({});
                trousers->Pants.TextureId.Set(stored.pant);
            }
        } else if (curScendMenu == shirt) {
            if (auto* worn = display->GetChild<QVShirt>()) {
                worn->Shirt.TextureId.Set({});
                worn->Shirt.TextureId.Set(stored.shirt);
            }
        }
    }
    // Set directly and not through DisplayPeople(false), which would also call the Lua side's
    // OpenDisplayPage.
    SetShown(Cloth::e1, true);
    SetShown(Cloth::displayMan, false);
}

// Runs as a chain of callbacks: look up the unchecked resource's record, create its entity, take
// the texture id from it, load that texture and send it as PNG. The entity serves only to learn
// the id.
void DiyShop::GainClothTextureDataForApp(const std::string& resId, int32_t partId, const std::string& fileId) {
    // Captures nothing, so each nested callback can carry a copy of it.
    const auto failed = [] { Tell(DiyShopHooks::Get().clothTextureDataFailed); };
    const std::optional<int64_t> id = ParseNumber<int64_t>(resId);
    LogService::Log("-------->..{0}", partId);
    if (!id) {
        LogService::Log("$$$$$$$cloth data is null{0}", resId);
        return failed();
    }
    proto::C2F_Req_GetUnCheckResInfo request;
    request.resId = *id;
    // The captures are copies, because the parameters are references that may be gone when the
    // answer comes.
    ShopResImport::StoreUnCheckResinforesid(request, [=](const proto::F2C_Resp_GetUnCheckResInfo& answer) {
        if (!answer.resInfo || answer.resInfo->FileName.empty()) {
            LogService::Log("$$$$$$$cloth data is null{0}", resId);
            return failed();
        }
        LogService::Log("-------->:{0}", answer.resInfo->FileName);
        ShopResImport::CreatEntityByShop(
            QVEntityManager::CurSceneType(), "qvid://" + answer.resInfo->FileName,
            [=](QVEntity* item) {
                if (!item) return LogService::Log("entity is null");
                // The id is copied out before Destroy, after which the item must not be used.
                const std::string textureId = TextureIdOf(*item, partId);
                item->Destroy();
                if (textureId.empty()) {
                    LogService::Log("info is error,please check");
                    return failed();
                }
                LogService::Log("cloth texture id is: {0}", textureId);
                GameResourceManager::Instance().LoadQVAsset<render::Texture>(
                    textureId,
                    [fileId, failed](render::TexturePtr texture) {
                        // The host app waits for one answer or the other.
                        const render::TexturePtr readable = texture ? GetTexture(*texture) : nullptr;
                        if (!readable) return failed();
                        // PNG in Base64 is also the form in which toEngineForClothData receives
                        // its pictures.
                        const Bytes png = readable->GetImage().EncodePng();
                        Tell(DiyShopHooks::Get().clothTextureData, ToBase64(png), fileId);
                    },
                    {.priority = PriorityEnum::Texture, .mipmap = true});
            },
            false);
    });
}

render::TexturePtr DiyShop::GetTexture(const render::Texture& texture) {
    const render::Image& pixels = texture.GetImage();
    if (!pixels.Pixels().empty()) return std::make_shared<render::Texture>(pixels);
    render::Renderer* renderer = render::Renderer::Current();
    // Pixels that live only on the device need a renderer to read them back; without a current one
    // the caller gets null and must check for it.
    return renderer ? std::make_shared<render::Texture>(renderer->ReadPixels(texture)) : nullptr;
}

// Works in four stages: put the file in place, convert it, fill in its record and start the
// upload. The first two can end the item early; after that, either UploadClothTextureCallBack goes
// on with it or the failure callback reports the error.
void DiyShop::UploadClothTextureAndVideoData(bool isImageItem, const std::string& fileId, const std::string& resId) {
    LogService::Log("upload texture start{0}", isImageItem ? "True" : "False");
    uploadClothData = isImageItem;
    const std::optional<std::filesystem::path> name = DiyFileName(goodsName);
    if (!name) return LogService::LogWarning("The item's name {0} is no file name", goodsName);
    if (isImageItem) {
        // The name is used without an added extension, as with "upcloth"; the conversion is told
        // the kind of asset separately.
        trueFilePath_ = tempFolder_ / *name;
        // Tested before the write, so a missing picture leaves no empty file behind.
        if (base64.empty()) return LogService::Log("base64 isEmpty");
        const Bytes bytes = FromBase64(base64);
        LogService::Log("trueFilePath is :{0}", trueFilePath_.string());
        LogService::Log("byte length is :{0}", bytes.size());
        if (!WriteFileAtomically(trueFilePath_, bytes)) return LogService::LogError("The item could not be written");
    } else {
        // The extension is appended, not exchanged: "anim01" becomes "anim01.qv" and "a.b" becomes
        // "a.b.qv".
        trueFilePath_ = tempFolder_ / (name->string() + ".qv");
        // An unreadable dance stops here: there is nothing to upload.
        if (!ReadFile(trueFilePath_)) {
            LogService::Log("trueFilePath exception :{0}", trueFilePath_.string());
            return Tell(DiyShopHooks::Get().bornEntityError, std::string("file name is error"), 0);
        }
    }
    const EAssetType target = isImageItem ? EAssetType::Texture2D : EAssetType::AnimationClip;
    // Cleared first, so that a conversion that makes no record cannot leave the previous item's
    // record to be uploaded.
    localInfo = nullptr;
    const EImportError converted = ResourceImport::ConvertFile(trueFilePath_, target, localInfo);
    // WaitConvert passes as well as None, but either one still needs a record to go on with.
    if ((converted != EImportError::None && converted != EImportError::WaitConvert) || !localInfo) {
        // Nothing was made that could be uploaded: the host app hears why, and the item ends here.
        std::error_code ignored;
        std::filesystem::remove(trueFilePath_, ignored);
        Tell(DiyShopHooks::Get().bornEntityError, std::string(NameOf(converted)), isImageItem ? 1 : 0);
        return DebugUploadInfo("conversion to qv is failed");
    }
    localInfo->IsShow = false;
    localInfo->Name = goodsName;
    localInfo->IsHaveOther = true;
    // Carries the host app's file id along with the record, which the upload hands on.
    localInfo->OnlyObjectId = fileId;
    if (isImageItem) {
        localInfo->ResTags = resTags;
    } else {
        // Only a dance brings a resource id with it; the one given for a picture is not put into
        // the record.
        localInfo->resId = resId;
        localInfo->ResTags = videoTag;
    }
    DebugUploadInfo(std::string(AssetTypeName(localInfo->AssetType)));
    DebugUploadInfo(fmt::format("localInfo resTags is: {}", localInfo->ResTags));
    DebugUploadInfo(trueFilePath_.string() + " " + resId);
    const Handle<DiyShop> self = *this;
    // A failed upload never reaches the completion, so the host app, which waits for the item's entity, hears why
    // once, and the item's file goes.
    const auto failed = [self, isImageItem, told = std::make_shared<bool>(false)](EImportError error, float) {
        // A call with None reports no failure and leaves the flag alone. The first real error sets
        // it, so later ones return here. The flag is shared because copies of this lambda must see
        // the same one.
        if (error == EImportError::None || std::exchange(*told, true)) return;
        if (DiyShop* page = self.Get()) {
            std::error_code ignored;
            std::filesystem::remove(page->trueFilePath_, ignored);
        }
        LogService::LogError("the upload of the player's item failed: {0}", NameOf(error));
        // Sent even if the page has gone, since the hooks do not belong to it; only the removal of
        // the file needs the page.
        Tell(DiyShopHooks::Get().bornEntityError, std::string(NameOf(error)), isImageItem ? 1 : 0);
    };
    ResourceImport::UploadFile(localInfo, failed, nullptr, [self](const LocalFileInfoPtr& uploaded) {
        if (DiyShop* page = self.Get()) page->UploadClothTextureCallBack(uploaded);
    });
}

void DiyShop::toEngineForVideoData(const std::string& message) {
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so fails the next test.
    const auto record = nlohmann::json::parse(message, nullptr, false);
    if (!record.is_object()) return LogService::LogError("toEngineForVideoData: no JSON object");
    // A missing key gives an empty text. For the two times this means that UploadVideoToKServer
    // stops, because an empty text is no number.
    const auto text = [&](const char* key) { return record.value(key, std::string()); };
    const ReceiveVideoData video{text("videoPath"), text("fileName"), text("startTime"),
                                 text("endTime"),   text("fileId"),   text("resId")};
    UploadVideoToKServer(video.videoPath, video.fileName, video.startTime, video.endTime, video.fileId, video.resId);
}

void DiyShop::toEngineForVideoUploadData(const std::string& message) {
    const auto record = nlohmann::json::parse(message, nullptr, false);
    if (!record.is_object()) return LogService::LogError("toEngineForVideoUploadData: no JSON object");
    const auto text = [&](const char* key) { return record.value(key, std::string()); };
    ReceiveKTurnSuccessData turned{text("videoName"), text("videoDesc"),         record.value("part", 0),
                                   text("fileId"),    text("actionDownLoadUrl"), text("resId")};
    // ConversionDanceAnimationObjData takes the dance's name from goodsName and not from the
    // record, so the fields must be set before the work starts.
    goodsName = turned.videoName, goodsDesc = turned.videoDesc, curScendMenu = turned.part, resOnlyId = turned.fileId;
    // A resource is turned into a dance once for each run of the program.
    if (!kRequestDic.TryAdd(turned.resId, turned)) {
        return LogService::Log("The dance of {0} is being made already", turned.resId);
    }
    LogService::Log("The dance of {0} is being made now", turned.resId);
    StartTurnAnimation(turned);
}

void DiyShop::UploadVideoToKServer(const std::string& videoPath, const std::string& fileName,
                                   const std::string& startTime, const std::string& endTime, const std::string& fileId,
                                   const std::string& resId) {
    // Both times must parse before anything is handed to the client, so a bad time sends nothing.
    const std::optional<float> start = ParseNumber<float>(startTime);
    if (!start) return LogService::Log("conversion failed one");
    const std::optional<float> end = ParseNumber<float>(endTime);
    if (!end) return LogService::Log("conversion failed two");
    if (!_svtks) return LogService::LogWarning("No video-to-animation client takes the video {0}", fileName);
    // Set anew for each video, so the client works with the account and token that hold at this
    // moment.
    _svtks->gatewayUrl = AppConst().GatewayUrl;
    _svtks->account = AppConst().UserId;
    _svtks->token = AppConst().Token;
    // An edition that connects no language function counts as 0 and takes the signed upload below.
    const int32_t language = HumanChangeCloth::editionLanguage ? HumanChangeCloth::editionLanguage() : 0;
    if (language == 6 || language == 41) {
        LogService::Log("conversion succeed: {0}...{1}", *start, *end);
        // On this path the client gets the video's path, not its bytes, so the file is not read
        // here.
        return _svtks->UpLoadVideo(fileId, *start, *end, resId, videoPath, "nv");
    }
    std::optional<Bytes> video = ReadFile(videoPath);
    if (!video) return LogService::LogWarning("The video {0} cannot be read", videoPath);
    // Unlike the uploads of dances, this one goes on without a signature, with an empty query.
    _svtks->signQuery = Sign().value_or("");
    _svtks->UploadVideoToServer(std::move(*video), fileId, fileName, *start, *end, resId, videoPath);
}

void DiyShop::StartTurnAnimation(const ReceiveKTurnSuccessData& record) {
    ConversionDanceAnimationObjData(record.fileId, record.actionDownLoadUrl, record.resId);
}

void DiyShop::ConversionDanceAnimationObjData(const std::string& fileId, const std::string& url,
                                              const std::string& resId) {
    const std::optional<std::filesystem::path> name = DiyFileName(goodsName);
    if (!name) return LogService::LogWarning("The dance's name {0} is no file name", goodsName);
    if (!_svtks) return LogService::LogWarning("No video-to-animation client fetches the dance {0}", resId);
    // The upload step derives its path from goodsName again, so goodsName must still hold this
    // name when the download ends.
    _svtks->VideoName = name->string();
    const Handle<DiyShop> self = *this;
    // The client writes into the page's folder, where UploadClothTextureAndVideoData looks for a
    // dance. The callback holds a handle, so a download that ends after the page has gone is
    // dropped.
    _svtks->DownVedio(
        url, fileId,
        [self](bool isImageItem, const std::string& id, const std::string& resource) {
            if (DiyShop* page = self.Get()) page->UploadClothTextureAndVideoData(isImageItem, id, resource);
        },
        resId, tempFolder_);
}

}  // namespace qv
