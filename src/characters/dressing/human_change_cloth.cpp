/*
 * Makes the dressing room's humans from templates, places them under a workspace and keeps them
 * animated and standing on the floor. A load hands its avatar to OnPreviewArrived, which in turn
 * loads the display human through the same LoadHuman. From then on Update polls until the preview
 * human's parts have settled, while LateUpdate fits both humans' bones and corrects their height.
 * A change asked for while no human is usable waits in humanInfo. The humans are reached through
 * static handles, so each use goes through Live first, and pointers must be fetched again after a
 * call that may replace the human.
 */
#include "characters/dressing/human_change_cloth.h"

#include <cmath>
#include <limits>

#include "characters/appearance/face.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_service.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/animation/animator.h"
#include "engine/physics/body.h"
#include "engine/render/drawable.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/clock.h"
#include "net/web/record_point_to_server.h"
#include "world/parts/containers/workspace.h"
#include "world/rendering/environment/environment.h"

namespace qv {
namespace {

constexpr const char* kPostProcessing = "PostProcessingProfile-HumanChangeCloth";
// OnCreate sets the first rate and OnDestroy the second, so the game's rate returns with the end
// of the page.
constexpr int kDressingFrameRate = 20, kGameFrameRate = 35;

/// A human that is still there: a handle is cleared only when memory goes, a destroyed flag at once.
template <class T>
T* Live(const Handle<T>& handle) {
    T* target = handle.Get();
    return target && !target->IsDestroyed() ? target : nullptr;
}

// Stricter than Live: a human whose humanoid has no body yet does not count, so ChangeHuman queues
// its request instead of replacing that human.
bool IsUsable(const QVAvatar* human) {
    return human && !human->IsDestroyed() && human->Humanoid.Body();
}

// Descendants without scene info or without a node are skipped, so this covers what exists at the
// time of the call.
void PutOnLayer(QVEntity& entity) {
    for (QVEntity* each : entity.GetDescendants()) {
        auto* placed = dynamic_cast<QVSceneInfo*>(each);
        if (Node* node = placed ? placed->GetGameObject() : nullptr)
            node->SetLayerRecursively(HumanChangeCloth::kDressingLayer);
    }
}

}  // namespace

// Both name arrays list the same parts in the same order: index 4 is the left upper leg in each. A
// new part needs an entry at the same index in both, and a larger kPartNameCount.
std::array<std::string, HumanChangeCloth::kPartNameCount> HumanChangeCloth::BodyPartName{
    "头",     "胸",   "核心",   "臀",   "左大腿", "左小腿", "左脚",   "右大腿",
    "右小腿", "右脚", "左大臂", "左手", "右大臂", "右手",   "左手掌", "右手掌"};
std::array<std::string, HumanChangeCloth::kPartNameCount> HumanChangeCloth::BodyEnglishName{
    "Head",          "Chest",     "Waist",   "Hip",      "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg",
    "RightLowerLeg", "RightFoot", "LeftArm", "LeftHand", "RightArm",     "RightHand",    "LeftPalm", "RightPalm"};

void HumanChangeCloth::ClearData() {
    humans_.Clear();
}

void HumanChangeCloth::AddHumanEntity(const std::string& account, QVEntity* human) {
    // Removing first lets a second call for an account replace its human. The older human is
    // forgotten here, not destroyed.
    humans_.Remove(account);
    humans_.TryAdd(account, human);
}

QVAvatar* HumanChangeCloth::HumanOf(const std::string& account) {
    if (account.empty()) return Live(e1);
    // An unregistered account and a human destroyed since both end in null, so callers must test
    // the result.
    const Handle<QVEntity>* found = humans_.Find(account);
    QVEntity* human = found ? Live(*found) : nullptr;
    return human ? human->As<QVAvatar>() : nullptr;
}

void HumanChangeCloth::EnsureRoom() {
    // The workspace comes first because the environment becomes its child. Each is made only when
    // missing, so LoadHuman and CreateCloth can call this every time.
    if (!Live(workSpace)) {
        auto& root = MakeEntity<QVWorkSpace>(SERVER_OWNER);
        root.EnterWorld();
        root.OnEntityDeserializered();
        workSpace = root;
    }
    if (!Live(environment)) {
        auto& made = MakeEntity<QVEnvironment>(SERVER_OWNER);
        made.EnterWorld();
        made.OnEntityDeserializered();
        made.SetParent(workSpace.Get());
        made.ForceSwitchToEnvironmentProfile(kPostProcessing);
        environment = made;
    }
}

void HumanChangeCloth::LoadHuman(const std::string& tempName, const std::string& /*name*/, float R, float G, float B,
                                 bool syncScale, float arm, float newBody, float chest, float fat, float leg,
                                 bool isDisplayPeople) {
    EnsureRoom();
    if (isDisplayPeople) {
        // A living display human is kept, so replacing the preview human again and again does not
        // make another one.
        if (Live(displayMan)) return;
        QVEntity* first = EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, tempName);
        OnDisplayArrived(first ? first->As<QVAvatar>() : nullptr);
        // A template that yields no avatar leaves displayMan empty; its entity is destroyed here,
        // as nothing would hold it afterwards.
        if (first && !Live(displayMan)) first->Destroy();
        return;
    }
    QVEntity* first = EntityFactory::CreatEntityByTemplateByFile(SERVER_OWNER, tempName);
    QVAvatar* human = first ? first->As<QVAvatar>() : nullptr;
    if (first && !human) first->Destroy();
    OnPreviewArrived(human, R, G, B, syncScale, arm, newBody, chest, fat, leg);
}

void HumanChangeCloth::OnPreviewArrived(QVAvatar* human, float R, float G, float B, bool syncScale, float arm,
                                        float newBody, float chest, float fat, float leg) {
    // Assigned even when null, so a failed load leaves no preview human and later changes are
    // queued.
    e1 = human;
    isTakePhotoChance = true;
    if (!human) return;
    QVAvatarService::sharedInstance().isPlaformAvatar = true;
    human->SetParent(workSpace.Get());
    AvatarPartRes(*human);
    human->IsMarkRetarget = true;
    // A colour of 0, 0, 0 leaves the template's colours alone, while 0, 0, 0.2 sums to more than
    // zero and is applied.
    if (R + G + B > 0) GetAllChild(R, G, B);
    if (syncScale) SetSliders(*human, arm, newBody, chest, fat, leg);
    // Gravity and contacts do not move a kinematic body, so the human stays where Place puts it.
    if (auto* body = human->Rigidbody()) body->SetKinematic(true);
    Place(*human);
    SetLayer();
    // The display branch returns before it uses the colour or the proportions and never comes back
    // here, so this nested call cannot recurse further.
    LoadHuman(modelName, {}, 1, 1, 1, false, 1, 1, 1, 1, 1, true);
}

void HumanChangeCloth::OnDisplayArrived(QVAvatar* human) {
    displayMan = human;
    if (!human) return;
    human->SetParent(workSpace.Get());
    human->IsMarkRetarget = true;
    bornDisplayMan = true;
    if (auto* body = human->Rigidbody()) body->SetKinematic(true);
    Place(*human);
    SetLayer();
    // SetLayer reaches the preview human alone, so the display human needs its own call.
    PutOnLayer(*human);
    if (auto* worn = human->GetChild<QVFace>()) peopleClothResId->face = worn->Face.TextureId();
    if (auto* worn = human->GetChild<QVShirt>()) peopleClothResId->shirt = worn->Shirt.TextureId();
    if (auto* worn = human->GetChild<QVPants>()) peopleClothResId->pant = worn->Pants.TextureId();
    // The display human starts hidden, and StandOnTheFloor leaves it alone until its node is
    // active.
    if (Node* node = human->GetGameObject()) node->SetActive(false);
}

void HumanChangeCloth::Place(QVAvatar& human) {
    human.Transform.SetPosition(kHumanSpot);
    // A half turn about the vertical, so that the human faces the camera.
    human.Transform.SetRotation(Quaternion::Euler(0, 180, 0));
}

void HumanChangeCloth::SetSliders(QVAvatar& human, float arm, float newBody, float chest, float fat, float leg) {
    auto* size = human.GetChild<QVBodySize>();
    if (!size) return;
    size->BodySize.Arm.Set(arm);
    size->BodySize.Body.Set(newBody);
    size->BodySize.Chest.Set(chest);
    size->BodySize.Fat.Set(fat);
    size->BodySize.Leg.Set(leg);
}

void HumanChangeCloth::SetLayer() {
    if (QVAvatar* human = Live(e1)) PutOnLayer(*human);
}

void HumanChangeCloth::ChangeHuman(const std::string& tempName, const std::string& name, float R, float G, float B,
                                   float arm, float newBody, float chest, float fat, float leg) {
    QVAvatar* human = Live(e1);
    if (!IsUsable(human)) {
        // There is one slot, so the newest request wins: if A and then B arrive while no human is
        // usable, B alone remains.
        humanInfo = {tempName, name, R, G, B, arm, newBody, chest, fat, leg};
        return;
    }
    human->Destroy();
    LoadHuman(tempName, name, R, G, B, true, arm, newBody, chest, fat, leg, false);
    // The waiting request is taken before it runs, so that running it cannot find it again.
    const HumanInfo waiting = std::exchange(humanInfo, {});
    if (!waiting.HumanName.empty()) {
        // The slot is already empty, so the nested call either replaces the human and finds
        // nothing waiting, or queues this request again because the new human is not usable yet.
        ChangeHuman(waiting.HumanName, waiting.Name, waiting.ColorR, waiting.ColorG, waiting.ColorB, waiting.Arm,
                    waiting.NewBody, waiting.Chest, waiting.Fat, waiting.Leg);
    }
    // Looked up again because the nested call may have replaced the human made above.
    if (QVAvatar* made = Live(e1)) {
        for (QVEntity* child : made->GetChildren()) {
            if (auto* placed = dynamic_cast<QVBasePrimitive*>(child)) placed->Transform.SyncTransformInfo();
        }
    }
}

std::vector<QVEntity*> HumanChangeCloth::CreateCloth(const std::string& tempName) {
    EnsureRoom();
    std::vector<QVEntity*> made = EntityFactory::CreateEntitiesByTemplateByFile(SERVER_OWNER, tempName);
    if (made.empty()) {
        LogService::Log("$$$$$$$$$entities is null");
        return made;
    }
    // Only the first entity gets a parent; the caller receives them all and must destroy those it
    // does not keep, as Start does.
    made.front()->SetParent(workSpace.Get());
    return made;
}

void HumanChangeCloth::refeshHumanPosition() {
    if (QVAvatar* human = Live(e1)) Place(*human);
}

void HumanChangeCloth::GetHUmanHead() {
    QVAvatar* human = Live(e1);
    if (Node* node = human ? human->GetGameObject() : nullptr) BodyObj = node;
}

void HumanChangeCloth::DestroyHuamn() {
    if (QVAvatar* human = Live(e1)) human->Destroy();
}

void HumanChangeCloth::clearHumanEntity() {
    // Forgets the preview human without destroying it, whereas DestroyHuamn destroys it and leaves
    // a handle that Live treats as empty.
    e1 = nullptr;
}

void HumanChangeCloth::LeaveDisplayPage() {
    if (RefeshDisplayPeopleCloth) RefeshDisplayPeopleCloth();
}

void HumanChangeCloth::Reset() {
    // Nothing is destroyed by this method, and the workspace, the environment and the host's
    // callbacks stay set.
    humans_.Clear();
    humanInfo = {};
    e1 = displayMan = nullptr;
    HeadObj = BodyObj = avatarCamera = nullptr;
    danceAnimation_ = nullptr;
    AvatarPartResources.Clear();
    ResourceDownList.clear();
    TakePhotoModelResources.clear();
    ClothArray = {};
    ShirtInfo = PantInfo = ShoeInfo = ReturnClothInfo = nullptr;
    isTakePhotoChance = isStart = false;
}

void HumanChangeCloth::OnCreate() {
    FrameLoop::SetTargetFrameRate(kDressingFrameRate);
    playStandAnim = &playPlayerStandAnim;
    AppConst().isInPlatformScene = true;
    AppConst().isLoginorLobby = true;
    humanInfo = {};
    // A fresh record keeps the texture ids of an earlier display human from carrying over.
    peopleClothResId = std::make_shared<PeopleClothResId>();
}

void HumanChangeCloth::Start() {
    // The garments' templates are made once before the page needs them, so that their first use does not wait.
    LogService::Log("测试a");
    bool recorded = false;
    for (const char* garment : {"Shirt", "Pants", "Shoes"}) {
        const std::vector<QVEntity*> made = CreateCloth(garment);
        // The exchange yields false for the shirt and true afterwards, so the event is recorded
        // once, after the first garment.
        if (!std::exchange(recorded, true)) {
            LogService::Log("打点记录ea_083");
            RecordPointToServer::Instance().RecordDataForDependent("ea_083", AppConst().UserId, {}, {},
                                                                   RecordPointToServer::SendType::Plain);
        }
        for (QVEntity* each : made) each->Destroy();
    }
}

void HumanChangeCloth::Update() {
    WatchReadiness();
    // The host callback may be unset, and calling an empty std::function throws, so it is tested
    // before the call.
    if (!AppConst().isPlatSubmit || !isAndroidHost || !isAndroidHost()) return;
    receiveRomeDataTime_ += Clock::DeltaTime();
    if (receiveRomeDataTime_ < 1) return;
    LogService::Log("$$$$$$$$the dressing room's activity is alive");
    receiveRomeDataTime_ = 0;
}

void HumanChangeCloth::WatchReadiness() {
    if (!Live(e1) || !isTakePhotoChance) return;
    queryTime_ += Clock::DeltaTime();
    // A failed check sets the count back to zero, so the parts are polled about once a second, not
    // every frame.
    if (queryTime_ <= 1) return;
    if (AvatarPartResIntegrity()) {
        // Called for the head that it records; its answer does not hold up the retargeting.
        IsHumanBodyCompiete();
        AnimRetargetService::AddHumaniodAniReTarget(*Live(e1));
        isTakePhotoChance = false;
    } else {
        queryTime_ = 0;
    }
}

void HumanChangeCloth::LateUpdate() {
    QVAvatar* preview = Live(e1);
    if (!preview) return;
    QVAvatar* display = Live(displayMan);
    Retarget(*preview, true);
    if (display) {
        // The flag admits the display human's mark in its first late update beside a preview
        // human; later frames only fit its bones.
        Retarget(*display, bornDisplayMan);
        bornDisplayMan = false;
    }
}

void HumanChangeCloth::Retarget(QVAvatar& human, bool mayMark) {
    if (human.IsMarkRetarget && mayMark) {
        AnimRetargetService::AddHumaniodAniReTarget(human);
        human.IsMarkRetarget = false;
    }
    // No world's late update reaches the room's humans, so their bones take the body's proportions here, over the
    // pose that the animation wrote this frame, as a player's avatar takes them in its world.
    if (BoneNode* bones = human.GetBoneNode(); bones && !human.IsDeath()) {
        anim::Animator* animator = human.Humanoid.SkeletonAnimator();
        AnimRetargetService::Retargeting(*bones, animator ? &animator->LastPose() : nullptr);
    }
    StandOnTheFloor(human);
}

void HumanChangeCloth::quitGame() {
    if (Scene::Active().Name() != "Lobby" || !isAndroidHost || !isAndroidHost() || !callHostActivity) return;
    callHostActivity("ExitGame");
}

void HumanChangeCloth::StandOnTheFloor(QVAvatar& human) {
    // The body's height scales the legs about the hips, and the hips rise by the standard skeleton's hip height, which
    // leaves the soles below it out: a tall body would sink and a short one float. The soles decide where it stands.
    Node* node = human.GetGameObject();
    if (!node || !node->IsActiveInHierarchy()) return;
    // Infinity survives the loop when nothing is drawn, and the finiteness test below then leaves
    // the human where it is.
    float lowest = std::numeric_limits<float>::infinity();
    for (const render::Drawable* drawn : node->GetComponentsInChildren<render::Drawable>())
        lowest = std::min(lowest, drawn->WorldBounds().Min().y);
    constexpr float kGive = 0.002f;
    // With the floor at -0.58, a lowest point of -0.63 raises the human by 0.05, while one of
    // -0.579 is within the tolerance and moves nothing.
    if (!std::isfinite(lowest) || std::abs(lowest - kHumanSpot.y) <= kGive) return;
    Vector3 position = human.Transform.Position();
    position.y += kHumanSpot.y - lowest;
    human.Transform.SetPosition(position);
}

void HumanChangeCloth::OnDestroy() {
    FrameLoop::SetTargetFrameRate(kGameFrameRate);
    // With these handles empty, the next EnsureRoom makes a new workspace and environment. The
    // preview handle and the registered humans are left to Reset.
    workSpace = nullptr;
    displayMan = nullptr;
    environment = nullptr;
    playStandAnim = nullptr;
    AppConst().isLoginorLobby = false;
    AppConst().isInPlatformScene = false;
}

}  // namespace qv
