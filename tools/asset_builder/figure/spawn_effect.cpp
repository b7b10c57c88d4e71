#include "asset_builder/figure/figure.h"
#include "asset_builder/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "resources/formats/game_object_record.h"

namespace qv::assets::figure {
namespace {

/// A halo about the shins of a figure with a head of its standard size, where the avatar puts the effect.
constexpr float kRingRadius = 0.42f;
constexpr float kTubeRadius = 0.025f;
constexpr int kTubeSteps = 12;
constexpr uint32_t kRingSegments = 48;
constexpr Color kGlow{0.45f, 0.85f, 1.0f, 1.0f};

render::MeshPtr MakeRing() {
    std::vector<MeshBuilder::OutlinePoint> outline;
    for (int step = 0; step <= kTubeSteps; ++step) {
        const Vector2 around = OnCircle(step, kTubeSteps);
        outline.push_back({{kRingRadius + kTubeRadius * around.x, kTubeRadius * around.y}, around});
    }
    MeshBuilder builder;
    builder.AddLathe(outline, kRingSegments);
    render::Geometry ring = builder.Finish();
    ring.colors.assign(ring.positions.size(), kGlow);
    return std::make_shared<render::Mesh>(std::move(ring), "SpawnRing");
}

}  // namespace

void WriteSpawnEffect(const ContentWriter& content) {
    Node& top = Node::Create("CSTX (6)");
    Node& ring = Node::Create("Ring", &top);
    // It hangs on the head bone, which runs along its x axis: turned so, the ring lies flat about the body.
    ring.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ring.AddComponent<render::MeshRenderer>().mesh = MakeRing();
    content.WriteNodeTemplate("Effects/CSTX (6)", MakeGameObjectBlob(top));
    top.DestroyImmediate();
}

}  // namespace qv::assets::figure
