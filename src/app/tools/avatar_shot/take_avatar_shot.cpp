/*
 * Takes pictures of an avatar with a temporary snapshot camera and hands them out. Update picks up
 * a request from HumanChangeCloth's static fields, SearchImage stores the targets, and Run changes
 * the lighting and starts the capture. The pictures come back through OnHead and OnWhole. OnWhole,
 * the watching task, a refused capture, a new shot or the component's destruction ends a shot,
 * each through EndShot.
 */
#include "app/tools/avatar_shot/take_avatar_shot.h"

#include <stdexcept>

#include "app/import/object_to_texture.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/runtime/app_const.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"

namespace qv {
namespace {

constexpr std::string_view kFrameworkPanel = "FrameworkPanel";
// Both paths start below the framework panel and must match its node names exactly, or the lookup
// yields no image.
constexpr std::string_view kMineHeadImage =
    "s_Content/s_MineContext/s_mygoodsScrollView/Viewport/Content/MyInformationPanel/Image/HeadImage/s_Headimage";
constexpr std::string_view kToggleHeadImage = "s_Content/s_DownContent/s_avatarToggle/Background/HeadImage";

// A missing panel or path gives an empty handle, which Show skips. A node that exists but has no
// Image gets one added.
Handle<ui::Image> ImageAt(Node* panel, std::string_view path) {
    Node* node = panel ? panel->Find(path) : nullptr;
    return node ? Handle<ui::Image>(node->GetOrAddComponent<ui::Image>()) : nullptr;
}

void Show(const Handle<ui::Image>& image, const ui::SpritePtr& sprite) {
    if (image) image->SetSprite(sprite);
}

}  // namespace

void TakeAvatarShot::Update() {
    // Reading the flag also clears it, so one request starts one shot although this runs every
    // frame.
    if (!std::exchange(HumanChangeCloth::isStart, false)) return;
    SearchImage(HumanChangeCloth::HeadObj, HumanChangeCloth::BodyObj, HumanChangeCloth::enterGame);
}

void TakeAvatarShot::SearchImage(Handle<Node> head, Handle<Node> body, bool enterGame) {
    // The targets are stored before enterGame is looked at, so a request without it takes no
    // picture but still sets what a later Run photographs.
    TargetPrefab = std::move(head);
    BodyPrefab = std::move(body);
    if (!enterGame) return;
    Node* panel = AppConst().isPlatSubmit ? nullptr : Scene::FindNode(kFrameworkPanel);
    if (!TargetPrefab) return;
    if (!AppConst().isPlatSubmit) {
        TargetImageOne = ImageAt(panel, kMineHeadImage);
        TargetImageFour = ImageAt(panel, kToggleHeadImage);
    }
    Run();
}

void TakeAvatarShot::Run() {
    if (!TargetPrefab || !BodyPrefab) {
        LogService::LogError("an avatar shot needs the avatar's head and body");
        return;
    }
    // A shot still waiting for its pictures would otherwise save this shot's lighting as the map's.
    if (shooting_) EndShot(true);
    ambient_.Apply();
    // Set before the capture starts, because EndShot does nothing while this is false and the
    // lighting would then stay changed.
    shooting_ = true;
    ObjectToTexture& snapshot = MakeSnapshotCamera(CameraPrefab.Get());
    // Camera and node are kept as members since the shot is ended after Run has returned, from a
    // callback or the watch.
    camera_ = snapshot.snapshotCamera;
    cameraNode_ = snapshot.GetNode();
    snapshot.objectImageLayer = LayerDefine::AvatarLayer;
    if (AppConst().isPlatSubmit) {
        snapshot.offsetPosition = offsetPosition;
        snapshot.offsetRotation = offsetRotation;
    }
    try {
        // The pictures arrive in later frames, when this component may be gone, so the callbacks
        // hold a handle and test it instead of relying on a bare pointer.
        snapshot.TakeObjectSnapshotPlatform(
            *BodyPrefab, FallbackPrefab.Get(), TargetPrefab->Position(),
            [self = Handle<TakeAvatarShot>(this)](render::TexturePtr picture) {
                if (self) self->OnHead(std::move(picture));
            },
            [self = Handle<TakeAvatarShot>(this)](render::TexturePtr picture) {
                if (self) self->OnWhole(std::move(picture));
            },
            true);
    } catch (const std::logic_error& refused) {
        LogService::LogError("no avatar shot: {0}", refused.what());
        return EndShot(true);
    }
    // Off the client, and for a cloth photo that is not for a motion upload, the capture ends after the head picture
    // and no whole-avatar picture comes to end the shot.
    if (shooting_) Tasks().Start(WatchShot(Handle<ObjectToTexture>(&snapshot), ++shots_));
}

// The number tells shots apart. If shot 2 starts while the watch of shot 1 still waits, shots_ is
// 2, the comparison with 1 fails, and the old watch stops without ending the new shot.
Task TakeAvatarShot::WatchShot(Handle<ObjectToTexture> snapshot, uint32_t shot) {
    // A later shot has its own watch.
    const auto mine = [this, shot] { return shooting_ && shots_ == shot; };
    while (mine() && snapshot && !snapshot->Tasks().IsIdle()) co_await NextFrame();
    if (mine()) EndShot(true);
}

void TakeAvatarShot::EndShot(bool removeCamera) {
    // Several paths can end the same shot; the exchange lets only the first one restore the
    // lighting and release the camera.
    if (!std::exchange(shooting_, false)) return;
    ambient_.Restore();
    if (camera_) camera_->rendererIndex = -1;
    if (removeCamera && cameraNode_) cameraNode_->Destroy();
}

void TakeAvatarShot::OnDestroy() {
    EndShot(true);
}

void TakeAvatarShot::OnHead(render::TexturePtr picture) {
    if (!picture) return;
    // Stored before the callbacks run, so a subscriber that reads the dressing room's field finds
    // the new picture there.
    HumanChangeCloth::playerHeadImage = picture;
    if (!AppConst().isPlatSubmit) {
        const ui::SpritePtr sprite = ui::Sprite::Make(picture);
        Show(TargetImageOne, sprite);
        Show(TargetImageFour, sprite);
    }
    if (OnFinish) OnFinish(picture);
    if (HumanChangeCloth::headPictureTaken) HumanChangeCloth::headPictureTaken(picture);
}

void TakeAvatarShot::OnWhole(render::TexturePtr picture) {
    // An empty picture is not published, but the shot still ends below, or the map's lighting
    // would not come back.
    if (picture) {
        HumanChangeCloth::AvatarImage = picture;
        if (OnFinish2) OnFinish2(picture);
        if (HumanChangeCloth::bodyPictureTaken) HumanChangeCloth::bodyPictureTaken(picture);
    }
    // The whole-avatar capture removes its camera itself once this returns.
    EndShot(false);
}

}  // namespace qv
