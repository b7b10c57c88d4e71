#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVAvatar;
class QVDanceAnimation;
class QVEntity;
class QVEnvironment;
class QVWorkSpace;

/// A change of the preview human that waits until there is one to change. An empty name means no request.
struct HumanInfo {
    std::string HumanName;
    std::string Name;
    float ColorR = 0, ColorG = 0, ColorB = 0;
    float Arm = 0, NewBody = 0, Chest = 0, Fat = 0, Leg = 0;
};

/// The dressing room: a preview human that the player changes, a display human for other pages, and the humans of
/// accounts that a game dresses by the same operations. Its state is the process's, whichever page drives it; every
/// human it names is held by handle and counts as missing once destroyed. Main thread only.
class HumanChangeCloth final : public Behaviour {
public:
    /// The kind of an item of the shop and of the dressing room.
    enum BodyPart : int32_t {
        face = 109,
        shirt = 110,
        pant = 111,
        shoe = 112,
        dance = 127,
        bubble = 129,
        head = 100000,
        chest = 100001,
        arm = 100002,
        leg = 100003,
        foot = 100004,
        skin = 100005,
        body = 100006,
        hair = 100007,
        headPart = 100008,
        neckPart = 100009,
        shoulderPart = 100010,
        chestPart = 100011,
        backPart = 100012,
        waistPart = 100013,
        handPart = 100014,
        legPart = 100015,
        actionPakage = 100016,
        avatarWholePackage = 100017,
        avatarScattePackage = 100018,
        stand = 100019,
        run = 100020,
        jump = 100021,
        down = 100022,
        climb = 100023,
        swim = 100024,
        leftHand = 100025,
        rightHand = 100026,
        leftLeg = 100027,
        rightLeg = 100028,
        leftFoot = 100029,
        rightFoot = 100030,
        capAccessory = 100031,
        footAccessory = 100043,
    };

    /// One garment: where its file is and on which layer it is worn.
    struct ClothInfo {
        std::string url;
        std::string part;
        std::string clothPath;
        int32_t num = 0;
        int32_t weight = 0;
    };

    /// The textures that the display human wore when it was made, to put back after a preview.
    struct PeopleClothResId {
        std::string face, shirt, pant, shoe;
    };

    /// The engine layer on which the dressing room's camera sees its humans.
    static constexpr int kDressingLayer = 9;
    /// Where the humans stand, in world coordinates.
    static constexpr Vector3 kHumanSpot{539.91f, -0.58f, 2.48f};
    static constexpr int kPartNameCount = 16;
    /// The body parts' names in Chinese and in English, by which the completeness check finds them.
    static std::array<std::string, kPartNameCount> BodyPartName;
    static std::array<std::string, kPartNameCount> BodyEnglishName;

    static inline HumanInfo humanInfo;
    static inline Handle<QVAvatar> e1;
    static inline Handle<QVAvatar> displayMan;
    /// The head of the preview human, which its profile picture shows, and its whole body.
    static inline Handle<Node> HeadObj, BodyObj;
    /// Set to ask for a picture; whoever takes it clears it.
    static inline bool isStart = false;
    static inline bool enterGame = true;
    static inline bool quitformPage = false;
    /// A body slider was moved, so the profile picture is out of date.
    static inline bool canTakePhoto = false;
    /// An engine object that the Lua modules keep here for themselves; nothing in the engine reads it.
    static inline Handle<Node> avatarCamera;
    static inline bool isTakePhotoChance = false;
    static inline bool quitGameDontTakePhoto = false;
    static inline bool bornDisplayMan = false;
    static inline std::string modelName = "Avatardisplay";
    /// Never null; the Lua modules share it rather than copy it.
    static inline std::shared_ptr<PeopleClothResId> peopleClothResId = std::make_shared<PeopleClothResId>();
    /// Called when a preview track that does not loop ends.
    static inline std::function<void()> playStandAnim;
    /// Set by the page of player-made content; called when the display page is left.
    static inline std::function<void()> RefeshDisplayPeopleCloth;
    /// The edition's language id; its Chinese ones (6, 41) name body parts in Chinese.
    static inline std::function<int32_t()> editionLanguage;
    static inline Handle<QVWorkSpace> workSpace;
    static inline Handle<QVEnvironment> environment;
    static inline std::string AccountId, Accmd5;
    /// The last pictures of the preview human, which the photo taker keeps here.
    static inline render::TexturePtr playerHeadImage, AvatarImage;
    /// What the photo taker does with each picture besides keeping it; set by UpLoadTexture.
    static inline std::function<void(render::TexturePtr)> headPictureTaken, bodyPictureTaken;
    /// Tells the host app that a picture has reached the file service.
    static inline std::function<void()> photoUploaded;
    static inline std::string UploadUrl = "file/uploadcover";
    static inline std::string UploadUrlImage = "file/upload_figure";
    static inline bool isBubblePage = false, isFacePage = false;
    /// The part resources that the preview human waits for, without the "qvid://" prefix, and whether each came.
    static inline OrderedMap<std::string, bool> AvatarPartResources;
    /// Resources that were reported but not waited for, with the prefix.
    static inline std::vector<std::string> TakePhotoModelResources;
    static inline std::vector<std::string> ResourceDownList;
    /// The garments by layer: 0 lowest, 2 on top.
    static inline std::array<std::shared_ptr<ClothInfo>, 3> ClothArray;
    static inline std::shared_ptr<ClothInfo> ShirtInfo, PantInfo, ShoeInfo, ReturnClothInfo;

    static void ClearData();
    /// Dresses `human` for that account from now on, in place of an older one.
    static void AddHumanEntity(const std::string& account, QVEntity* human);
    /// The preview human for an empty account, or the one registered for it; null otherwise.
    static QVAvatar* HumanOf(const std::string& account);

    /// Creates the preview human from an avatar template, or with `isDisplayPeople` the display human.
    static void LoadHuman(const std::string& tempName, const std::string& name, float R, float G, float B,
                          bool syncScale = false, float arm = 1, float newBody = 1, float chest = 1, float fat = 1,
                          float leg = 1, bool isDisplayPeople = false);
    /// Replaces a usable preview human by a new one, and then carries out the request that waited; without a usable
    /// one the request waits.
    static void ChangeHuman(const std::string& tempName, const std::string& name, float R, float G, float B, float arm,
                            float newBody, float chest, float fat, float leg);
    static void ClearHumanInfo() { humanInfo = {}; }
    /// Makes a template's entities in the server world, the first under the dressing room's workspace.
    static std::vector<QVEntity*> CreateCloth(const std::string& tempName);
    static void refeshHumanPosition();
    static void GetHUmanHead();
    static void SetLayer();
    static void DestroyHuamn();
    static void clearHumanEntity();
    static void LeaveDisplayPage();
    /// Asks an Android host app to close, from the lobby only.
    static void quitGame();
    /// Whether an Android app embeds the client, and a call of a method of its current activity; the shell sets both.
    static inline std::function<bool()> isAndroidHost;
    static inline std::function<void(const std::string&)> callHostActivity;

    // Dressing, in dressing_items.cpp.
    /// One or more items, by resource id (`resourceID` 1) or by file name; several are separated by ';' in both
    /// `part` and `clothPath`.
    static void ChangePant(const std::string& url, const std::string& part, const std::string& clothPath, int32_t num,
                           bool isReturn, int32_t resourceID, int32_t weight = 2, const std::string& account = {},
                           const std::string& md5 = {}, bool isCheck = false);
    static void SendResourceDetailInfoByResId(const std::string& url, const std::string& partid,
                                              const std::string& resId, int32_t num, bool isReturn, int32_t resourceID,
                                              int32_t weight = -1, const std::string& account = {},
                                              const std::string& md5 = {}, bool isCheck = false);
    static void changeHumanBody(const std::string& url, const std::string& part, const std::string& clothPath,
                                int32_t num, bool isReturn, int32_t resourceID, int32_t weight = -1,
                                const std::string& account = {});
    /// One colour, from 0 to 1, for every body part.
    static void GetAllChild(float R, float G, float B, const std::string& account = {});
    /// One body-proportion slider, such as "EBST_Scale".
    static void ChangeBodyScale(const std::string& bodyPart, float value, bool isTrue, const std::string& account);
    static void getImageUrl(int64_t resID, bool unCheck, std::function<void(const std::string&)> callBack);
    /// The record of that garment kind, filled in and put on the layer of its weight.
    static std::shared_ptr<ClothInfo> InitClothInfo(const std::string& url, const std::string& part,
                                                    const std::string& clothPath, int32_t num, int32_t weight = 0);

    // Readiness of the preview human, in dressing_readiness.cpp.
    /// Starts waiting for the meshes and textures of a new preview human's parts; returns how many.
    static size_t AvatarPartRes(const QVAvatar& avatar);
    /// The store has settled this asset: it arrived, failed or timed out.
    static void SetAvatarPartRes(std::string key);
    /// Every waited-for resource has been reported, and there is a display human.
    static bool AvatarPartResIntegrity();
    /// Every body part that must be textured is, and records the head.
    static bool IsHumanBodyCompiete();
    static void TriggerPhoto();
    /// From now on every head and whole-body picture of the photo taker goes to the file service.
    static void UpLoadTexture();
    /// Posts the picture as PNG to the gateway's `path`, for the account.
    static void UploadResult(const std::string& accountId, render::TexturePtr picture, const std::string& path);
    /// The form's "accountInfo": the account, the MD5 of it followed by "&", and the PNG's size in bytes.
    static std::string PhotoAccountInfo(const std::string& accountId, size_t fileSize);
    static void GetAccountAndAccmd5(const std::string& accountid, const std::string& accmd5);

    // Preview animations, in dressing_animations.cpp.
    static void ChangeAction(int64_t actionPath, bool isLoop, std::function<void()> callBack = {});
    static void ChangeDanceAnimation(int64_t actionPath, bool isLoop);
    static void PlayAction(const std::string& resName, bool isLoop);
    static void ChangeAnimation(int32_t actionPath, const std::string& actionName);
    static void StopDanceAnimation();
    /// Asks the page to put the human back into its standing state.
    static void playPlayerStandAnim();
    /// The preview human's dance, while it has one.
    static QVDanceAnimation* DanceObject();

    /// Forgets the humans and requests of the last page; the process's state outlives the behaviour.
    static void Reset();

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Place(QVAvatar& human);
    /// Raises or lowers the human so that its soles stand on the spot's floor, whatever its height.
    static void StandOnTheFloor(QVAvatar& human);
    static void SetSliders(QVAvatar& human, float arm, float newBody, float chest, float fat, float leg);
    static void OnPreviewArrived(QVAvatar* human, float R, float G, float B, bool syncScale, float arm, float newBody,
                                 float chest, float fat, float leg);
    static void OnDisplayArrived(QVAvatar* human);
    static void EnsureRoom();
    /// Makes the preview human animatable once it is complete.
    void WatchReadiness();
    /// Retargets the human once it is marked and `mayMark`, and fits its living bones to its body.
    static void Retarget(QVAvatar& human, bool mayMark);

    static inline OrderedMap<std::string, Handle<QVEntity>> humans_;
    static inline Handle<QVDanceAnimation> danceAnimation_;

    float queryTime_ = 0;
    /// Counts to the next line in the log that says the page still runs in its host.
    float receiveRomeDataTime_ = 0;
};

}  // namespace qv
