#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dressing/send_video_to_k_server.h"
#include "app/import/upload_records.h"
#include "engine/base/ordered_map.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

/// What the player-made content page tells the host app; the shell connects them once.
struct DiyShopHooks {
    static DiyShopHooks& Get();

    std::function<void()> leaveDisplayWindow;
    /// A garment's texture as Base64 PNG, for the host app's file id.
    std::function<void(const std::string& textureData, const std::string& fileId)> clothTextureData;
    std::function<void()> clothTextureDataFailed;
    /// An item could not be made: the reason, and 1 for an image item or 0 for a dance.
    std::function<void(const std::string& message, int32_t id)> bornEntityError;
    /// A finished item: its thumbnail (empty), its entity file in Base64, and the host app's file id.
    std::function<void(const std::string& thumbData, const std::string& clothData, const std::string& fileId)>
        uploadClothEntity;
};

/// What the host app sends of a recorded video that is to become a dance; the times are decimal texts in seconds.
struct ReceiveVideoData {
    std::string videoPath, fileName, startTime, endTime, fileId, resId;
};

/// What the host app reports of a finished conversion of a video into a dance.
struct ReceiveKTurnSuccessData {
    std::string videoName, videoDesc;
    int32_t part = 0;
    std::string fileId, actionDownLoadUrl, resId;
};

/// The page on which material made in the host app becomes an item of the platform. It shows a picture from the host
/// app on the dressing room's display human, hands a garment's texture back to the host app, and takes the first steps
/// of an upload. It lives on the dressing room's stage. Main thread only.
class DiyShop final : public Behaviour {
public:
    /// The kinds of item that the host app makes.
    enum BodyPart : int32_t {
        shirt = 110000,
        pant = 110001,
        shoe = 110002,
        face = 110003,
        FrameEmoji = 120000,
        DanceAnimation = 120001,
    };

    /// What the service is sent with each upload of a dance's entity.
    enum FileType : int32_t { File = 0, Thumb = 1, kThumb = 2 };

    /// The page of the current stage, while there is one.
    static DiyShop* Instance();

    /// Six fields separated by ';': Base64 PNG, name, description, kind, preview type and unique id.
    void toEngineForClothData(const std::string& message);
    /// Three fields separated by ';': resource id, part id and file id.
    void toEngineForClothTextureData(const std::string& message);

    /// Previews the picture with preview type 1, and otherwise uploads it.
    void DisplayInWindow(const std::string& fileId);
    /// Shows the display human in place of the preview human, or the other way round.
    void DisplayPeople(bool show);
    /// Puts the host app's picture on the display human, as its kind says.
    void WearDiyCloth();
    /// Gives the display human its stored clothes back and shows the preview human again.
    void ResetPreviewPeopleCloth();
    /// The same for the page of the current stage, if there is one: what the dressing room runs when the display
    /// page is left.
    static void ResetShownPreview();
    /// Sends the texture of the unchecked item to the host app, by its kind.
    void GainClothTextureDataForApp(const std::string& resId, int32_t partId, const std::string& fileId);
    /// A copy of the texture whose pixels can be read: its own where it keeps them, else what the device drew; null
    /// without either.
    static render::TexturePtr GetTexture(const render::Texture& texture);
    /// Writes an image item to the page's own folder, or reads back a dance, and converts and uploads it; the file's
    /// name comes from the host app.
    void UploadClothTextureAndVideoData(bool isImageItem, const std::string& fileId, const std::string& resId);
    /// The file has been uploaded: makes the item's entity from its kind's template, showing that file.
    void UploadClothTextureCallBack(const LocalFileInfoPtr& uploaded);
    /// Goes on with the item's record from the resource import's check of its entity.
    void BornModel(const std::vector<QVEntity*>& created, const LocalFileInfoPtr& uploaded);
    /// Gives a garment its meshes where it has none, and hands the item on: to the host app, or a dance to the service.
    void TakePhotoForModel(const LocalFileInfoPtr& item, const LocalFileInfoPtr& uploaded);
    /// Sends the item's entity file to the host app and destroys the entity.
    void ProcessDiyFinish(const LocalFileInfoPtr& item);
    /// Logs a step of an upload.
    void DebugUploadInfo(const std::string& text);
    /// Three seconds later, uploads the built-in white picture as the item "upcloth", as if the host app had sent it.
    void Upload();
    /// Three seconds later, uploads the dance "test.qv" of the page's folder.
    void UploadVideo();

    /// JSON of the video's path, file name, start and end times, file id and resource id: uploads it to be turned
    /// into a dance.
    void toEngineForVideoData(const std::string& message);
    /// JSON of a finished conversion: downloads its motion and takes it on as a dance, once for each resource id.
    void toEngineForVideoUploadData(const std::string& message);
    void UploadVideoToKServer(const std::string& videoPath, const std::string& fileName, const std::string& startTime,
                              const std::string& endTime, const std::string& fileId, const std::string& resId);
    void StartTurnAnimation(const ReceiveKTurnSuccessData& record);
    /// Writes the finished motion as the dance's animation resource in the page's folder, and goes on with it.
    void ConversionDanceAnimationObjData(const std::string& fileId, const std::string& url, const std::string& resId);
    /// Uploads a dance item's entity file to the service, which then makes its thumbnail.
    void OnTakePhotoCallback(const LocalFileInfoPtr& item, const LocalFileInfoPtr& uploaded);
    /// Posts the entity file; on success asks for the thumbnail. Tries again `retries` times after a network error.
    void UploadDanceEntity(const std::string& resId, Bytes file, FileType fileType, Bytes thumb,
                           const LocalFileInfoPtr& uploaded, const LocalFileInfoPtr& item, int32_t retries);
    /// Asks the service to make the dance's thumbnail later; on success hands the item to the host app.
    void UploadFileOrThumb(const std::string& resId, Bytes thumb, FileType fileType, const LocalFileInfoPtr& uploaded,
                           const LocalFileInfoPtr& item, int32_t retries);

    /// The private folder of the files being uploaded.
    const std::filesystem::path& TempFolder() const { return tempFolder_; }
    /// The query that signs the uploads of dances, from the settings; it is never logged.
    static std::optional<std::string> Sign();

    /// Conversions under way or done, by resource id.
    OrderedMap<std::string, ReceiveKTurnSuccessData> kRequestDic;
    /// The video-to-animation client that the page drives; the Lua layer may hand it another, or take it away.
    std::shared_ptr<SendVideoToKServer> _svtks = std::make_shared<SendVideoToKServer>();
    std::string base64, goodsName, goodsDesc, resOnlyId = "0";
    int32_t curScendMenu = 0, previewType = 0;
    /// Kept for the Lua layer, which alone reads it.
    int64_t resGuid = 0;
    bool uploadClothData = true;
    /// The record of the file being uploaded.
    LocalFileInfoPtr localInfo;
    /// The item being made, and the second entity of its template where there is one.
    Handle<QVEntity> newEntity, textureEntity;
    /// The resource tags of an uploaded picture and of an uploaded dance.
    int64_t resTags = 119, videoTag = 127;
    /// Paths of the service's uploads of dances, below the gateway.
    std::string uploadThumb = "diy/v3/pub/upload/", tempUploadThumb = "diy/v3/movra/defer/";

private:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

    std::filesystem::path tempFolder_;
    std::filesystem::path trueFilePath_;
};

/// The item's file name in the page's folder: the host app's name reduced to its last part; none for a name that
/// would not stay in that folder ("", "." or "..").
std::optional<std::filesystem::path> DiyFileName(const std::string& goodsName);

}  // namespace qv
