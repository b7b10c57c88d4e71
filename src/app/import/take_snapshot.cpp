#include "app/import/take_snapshot.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/import/object_to_texture.h"
#include "app/import/texture_scaling.h"
#include "characters/dances/frame_emoji.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/app_const.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/effects/line_render_helper.h"
#include "engine/effects/partical_take_snap_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/image.h"
#include "resources/import/image_pipeline.h"
#include "world/effects/line.h"
#include "world/joints/joint.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/visuals/rope_render_helper.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

constexpr Color kSkyColor{0.86f, 0.86f, 0.86f, 1};
constexpr Color kEquatorColor{0.7f, 0.72f, 0.78f, 1};
constexpr Color kGroundColor{0.5f, 0.52f, 0.61f, 1};

/// Inside a host app, snapshots go to the avatar layer.
constexpr int kPlatformSnapshotLayer = 9;
/// Seconds that a thumbnail waits for its object to draw something.
constexpr double kThumbnailPatience = 5;
/// What the copies of particle systems are drawn with.
constexpr std::string_view kSnapshotParticleShader = "Mobile/Particles/Alpha Blended";

bool DrawsAnything(Node& object) {
    for (const render::MeshRenderer* renderer :
         object.GetComponentsInChildren<render::MeshRenderer>(Inactive::Include)) {
        if (renderer->mesh) return true;
    }
    return false;
}

using NodePairs = std::vector<std::pair<const Node*, Node*>>;

/// Each node of `original`'s tree, depth first, with its counterpart in `copy`, a clone made of it.
void PairNodes(const Node& original, Node& copy, NodePairs& pairs) {
    pairs.emplace_back(&original, &copy);
    auto to = copy.Children().begin();
    for (auto from = original.Children().begin(); from != original.Children().end() && to != copy.Children().end();
         ++from, ++to) {
        PairNodes(**from, **to, pairs);
    }
}

/// The copy of the node of the entity with that GUID, when it was copied too.
Node* CopyOf(const QVEntity& line, int32_t guid, const NodePairs& pairs) {
    const auto* end = line.Resolve<QVSceneInfo>(guid);
    const Node* original = end ? end->GetGameObject() : nullptr;
    const auto found = std::ranges::find(pairs, original, &NodePairs::value_type::first);
    return original && found != pairs.end() ? found->second : nullptr;
}

}  // namespace

Node& CloneEntity(const QVSceneInfo& entity) {
    // Only the nodes of local kinds hang under their entity's node: the descendants' other nodes are copied one by
    // one and hung under the copy where they stand.
    std::vector<Node*> originals{entity.GetGameObject()};
    for (const QVEntity* descendant : entity.GetDescendants()) {
        const auto* placed = dynamic_cast<const QVSceneInfo*>(descendant);
        Node* node = placed ? placed->GetGameObject() : nullptr;
        if (node && std::ranges::none_of(originals, [&](const Node* copied) { return node->IsWithin(*copied); })) {
            originals.push_back(node);
        }
    }
    for (Node* original : originals) {
        for (auto* system : original->GetComponentsInChildren<effects::ParticleSystem>(Inactive::Include)) {
            system->GetNode().GetOrAddComponent<effects::ParticalTakeSnapHelper>().isPlaying = system->IsPlaying();
        }
    }
    NodePairs pairs;
    Node& copy = originals.front()->Clone();
    PairNodes(*originals.front(), copy, pairs);
    for (const Node* original : std::span(originals).subspan(1)) {
        Node& below = original->Clone();
        below.SetPositionAndRotation(original->Position(), original->Rotation());
        below.SetLocalScale(original->WorldScale());
        below.SetParent(&copy, Keep::World);
        PairNodes(*original, below, pairs);
    }

    // A joint's rope, rod or coil is drawn on a node of its own, which is copied too. No joint drives the copy of a
    // rope: a helper draws it between two markers at the anchors, which go along with the copy.
    const auto copyVisual = [&](const QVEntity& each) {
        const auto* joint = dynamic_cast<const QVJoint*>(&each);
        const Node* visual = joint ? joint->GetJoint().VisualNode() : nullptr;
        if (!visual) return;
        Node& drawn = visual->Clone();
        drawn.SetPositionAndRotation(visual->Position(), visual->Rotation());
        drawn.SetLocalScale(visual->WorldScale());
        drawn.SetParent(&copy, Keep::World);
        const QVScenePrimitive* parent = joint->GetJoint().ParentPart();
        const QVScenePrimitive* target = joint->GetJoint().TargetPart();
        const Node* from = parent ? parent->GetGameObject() : nullptr;
        const Node* to = target ? target->GetGameObject() : nullptr;
        if (!dynamic_cast<const QVRopeJointComponent*>(&joint->GetJoint()) || !from || !to) return;
        Node& start = Node::Create("Anchor", &drawn);
        start.SetPosition(from->TransformPoint(joint->GetJoint().Anchor()));
        Node& end = Node::Create("ConnectAnchor", &drawn);
        end.SetPosition(to->TransformPoint(joint->GetJoint().ConnectedAnchor()));
        auto& helper = drawn.AddComponent<RopeRenderHelper>();
        helper.startObj = start;
        helper.endObj = end;
    };
    copyVisual(entity);
    for (const QVEntity* descendant : entity.GetDescendants()) copyVisual(*descendant);

    // A copied system starts afresh: one that was not playing is left out. The picture has no background, on which
    // particles that add or multiply their colour would not show, so those of the copy are blended by their alpha.
    for (const auto& [original, copied] : pairs) {
        auto* system = copied->GetComponent<effects::ParticleSystem>();
        if (!system) continue;
        const auto* helper = copied->GetComponent<effects::ParticalTakeSnapHelper>();
        if (helper && !helper->isPlaying) {
            system->DestroyImmediate();
            continue;
        }
        for (render::MaterialPtr& material : system->materials) {
            if (!material) continue;
            material = material->Clone();
            material->SetShader(kSnapshotParticleShader);
        }
    }
    // No entity drives a copied line: a helper keeps it between the copies of its ends.
    for (const auto& [original, copied] : pairs) {
        const auto* line = dynamic_cast<const QVLineRenderer*>(GameObjectExtensions::GetQVEntity(original));
        if (!line || copied->GetComponent<effects::LineRenderHelper>()) continue;
        const QVLineRendererComponent& look = line->LineRenderer;
        auto& helper = copied->AddComponent<effects::LineRenderHelper>();
        helper.startPointCurvature = look.StartPointCurvature();
        helper.endPointCurvature = look.EndPointCurvature();
        helper.curvatureVertices = look.CurvatureVertices();
        helper.startObj = CopyOf(*line, look.StartPoint(), pairs);
        helper.endObj = CopyOf(*line, look.EndPoint(), pairs);
    }
    return copy;
}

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

Bytes FrameImageThumbnail(const render::Image& sheet, int columns, int rows) {
    const int width = sheet.Width() / std::max(columns, 1), height = sheet.Height() / std::max(rows, 1);
    render::Image cell(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) cell.At(x, y) = sheet.At(x, y);
    }
    return UIUtils::ScaleTexture(cell, kFrameThumbnailSide, kFrameThumbnailSide).EncodePng();
}

void MakeThumbnail(const QVSceneInfo& entity, EAssetType assetType, std::function<void(Bytes png)> done) {
    if (const auto* emoji = entity.As<QVFrameEmoji>(); emoji && emoji->FrameEmoji.Texture) {
        const render::Image& sheet = emoji->FrameEmoji.Texture->GetImage();
        const Bytes png = FrameImageThumbnail(sheet, emoji->FrameImage.Columns(), emoji->FrameImage.Rows());
        if (!png.empty()) return done(ImageCompressed::LoadPngBuf(png).value_or(png));
    }
    Node& holder = Node::Create("TakeSnapshot");
    holder.Tasks().Start([holder = Handle<Node>(holder), entity = Handle<const QVSceneInfo>(&entity), assetType,
                          done = std::move(done)]() -> Task {
        const auto node = [&entity] { return entity ? entity->GetGameObject() : nullptr; };
        // A model's mesh may still be on its way; a copy made before it arrives would show nothing.
        const double giveUp = Clock::Time() + kThumbnailPatience;
        while (node() && Clock::Time() < giveUp && !DrawsAnything(*node())) co_await NextFrame();
        if (!holder) co_return;
        // Nothing is left to photograph: the holder goes, or every such part would leave one behind.
        if (!node()) {
            holder->Destroy();
            co_return;
        }
        auto& snapshot = holder->AddComponent<TakeSnapshot>();
        snapshot.target = CloneEntity(*entity);
        snapshot.AssetType = assetType;
        snapshot.destroyWhenFinished = true;
        snapshot.OnFinish = [done](render::TexturePtr picture) {
            const Bytes png = picture->GetImage().EncodePng();
            done(ImageCompressed::LoadPngBuf(png).value_or(png));
        };
    });
}

}  // namespace qv
