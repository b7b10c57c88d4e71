#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/dressing/send_video_to_k_server.h"
#include "engine/base/ordered_map.h"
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
    /// Sends the texture of the unchecked item to the host app, by its kind.
    void GainClothTextureDataForApp(const std::string& resId, int32_t partId, const std::string& fileId);
    /// Writes an image item to the page's own folder, or reads back a dance; the file's name comes from the host app.
    void UploadClothTextureAndVideoData(bool isImageItem, const std::string& fileId, const std::string& resId);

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

    /// The private folder of the files being uploaded.
    const std::filesystem::path& TempFolder() const { return tempFolder_; }

    /// Conversions under way or done, by resource id.
    OrderedMap<std::string, ReceiveKTurnSuccessData> kRequestDic;
    SendVideoToKServer _svtks;
    std::string base64, goodsName, goodsDesc, resOnlyId = "0";
    int32_t curScendMenu = 0, previewType = 0;
    bool uploadClothData = true;

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::filesystem::path tempFolder_;
    std::filesystem::path trueFilePath_;
};

/// The item's file name in the page's folder: the host app's name reduced to its last part; none for a name that
/// would not stay in that folder ("", "." or "..").
std::optional<std::filesystem::path> DiyFileName(const std::string& goodsName);

}  // namespace qv
