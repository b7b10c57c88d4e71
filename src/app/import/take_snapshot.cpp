#include "app/import/take_snapshot.h"

#include <stdexcept>

#include "app/import/object_to_texture.h"
#include "core/runtime/app_const.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/image.h"
#include "resources/import/image_pipeline.h"

namespace qv {
namespace {

constexpr Color kSkyColor{0.86f, 0.86f, 0.86f, 1};
constexpr Color kEquatorColor{0.7f, 0.72f, 0.78f, 1};
constexpr Color kGroundColor{0.5f, 0.52f, 0.61f, 1};

/// Inside a host app, snapshots go to the avatar layer.
constexpr int kPlatformSnapshotLayer = 9;
/// Seconds that a thumbnail waits for its object to draw something.
constexpr double kThumbnailPatience = 5;

bool DrawsAnything(Node& object) {
    for (const render::MeshRenderer* renderer :
         object.GetComponentsInChildren<render::MeshRenderer>(Inactive::Include)) {
        if (renderer->mesh) return true;
    }
    return false;
}

}  // namespace

void SnapshotAmbient::Apply() {
    render::Environment& environment = render::GetEnvironment();
    mode_ = environment.ambientMode;
    intensity_ = environment.ambientIntensity;
    sky_ = environment.ambientSkyColor;
    equator_ = environment.ambientEquatorColor;
    ground_ = environment.ambientGroundColor;
    flat_ = environment.ambientLight;
    gradient_ = environment.gradientSky;
    environment.ambientMode = render::AmbientMode::Trilight;
    environment.ambientSkyColor = kSkyColor;
    environment.ambientEquatorColor = kEquatorColor;
    environment.ambientGroundColor = kGroundColor;
    // A map's sky gradient would stand in for the three colours.
    environment.gradientSky = {};
}

void SnapshotAmbient::Restore() const {
    render::Environment& environment = render::GetEnvironment();
    environment.ambientEquatorColor = equator_;
    environment.ambientGroundColor = ground_;
    environment.ambientIntensity = intensity_;
    environment.ambientLight = flat_;
    environment.ambientMode = mode_;
    environment.ambientSkyColor = sky_;
    environment.gradientSky = gradient_;
}

ObjectToTexture& MakeSnapshotCamera(const Node* cameraTemplate) {
    Node& node = cameraTemplate ? cameraTemplate->Clone() : Node::Create("TakeSnapshotCamera");
    render::Camera* camera = node.GetComponent<render::Camera>();
    if (!camera) camera = &node.AddComponent<render::Camera>();
    camera->orthographic = false;
    camera->rendererIndex = kTakeSnapshotRenderIndex;
    // The capture draws it; left enabled, it would also draw over the screen in every frame.
    camera->SetEnabled(false);
    auto& snapshot = node.GetOrAddComponent<ObjectToTexture>();
    snapshot.snapshotCamera = camera;
    return snapshot;
}

void TakeSnapshot::Start() {
    ambient_.Apply();
    ObjectToTexture& snapshot = MakeSnapshotCamera(cameraTemplate.Get());
    cameraNode_ = snapshot.GetNode();
    if (AppConst().isPlatSubmit) {
        LogService::Log("is platform take photo");
        snapshot.objectImageLayer = kPlatformSnapshotLayer;
    } else {
        snapshot.objectImageLayer = LayerDefine::NameToLayer("TakeSnapShot");
    }
    snapshot.AssetType = AssetType;
    snapshot.DestroyScripts = DestroyScripts;
    if (isInitQuaternion && !AppConst().isPlatSubmit) {
        if (const render::Camera* main = render::Camera::Main()) {
            cameraNode_->SetLocalRotation(main->GetNode().LocalRotation());
        }
    }
    if (!target) {
        LogService::LogError("a snapshot has nothing to photograph");
        return Finish(nullptr);
    }
    Node& object = *target;
    try {
        snapshot.TakeObjectSnapshotEditor(
            object, fallback.Get(), object.Position(), Quaternion::Euler(object.EulerAngles()), Scale,
            [self = Handle<TakeSnapshot>(this)](render::TexturePtr picture) {
                if (self) self->Finish(std::move(picture));
            },
            nullptr);
    } catch (const std::logic_error& refused) {
        LogService::LogError("no snapshot: {0}", refused.what());
        Finish(nullptr);
    }
}

void TakeSnapshot::Finish(render::TexturePtr picture) {
    if (picture) {
        if (TargetImage) TargetImage->SetSprite(ui::Sprite::Make(picture));
        if (OnFinish) OnFinish(picture);
    }
    if (cameraNode_) cameraNode_->Destroy();
    ambient_.Restore();
    if (destroyWhenFinished) {
        if (target) target->Destroy();
        GetNode().Destroy();
    }
}

void MakeThumbnail(Node& object, EAssetType assetType, std::function<void(Bytes png)> done) {
    Node& holder = Node::Create("TakeSnapshot");
    holder.Tasks().Start(
        [holder = Handle<Node>(holder), object = Handle<Node>(object), assetType, done = std::move(done)]() -> Task {
            // A model's mesh may still be on its way; a copy made before it arrives would show nothing.
            const double giveUp = Clock::Time() + kThumbnailPatience;
            while (object && Clock::Time() < giveUp && !DrawsAnything(*object)) co_await NextFrame();
            if (!object || !holder) co_return;
            auto& snapshot = holder->AddComponent<TakeSnapshot>();
            snapshot.target = object->Clone();
            snapshot.AssetType = assetType;
            snapshot.destroyWhenFinished = true;
            snapshot.OnFinish = [done](render::TexturePtr picture) {
                const Bytes png = picture->GetImage().EncodePng();
                done(ImageCompressed::LoadPngBuf(png).value_or(png));
            };
        });
}

}  // namespace qv
