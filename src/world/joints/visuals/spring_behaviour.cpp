#include "world/joints/visuals/spring_behaviour.h"

#include "engine/render/mesh_renderer.h"
#include "world/joints/kinds/spring_joint.h"
#include "world/materials/colors.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// From the joint's radius and thickness to the radius of the coil and of its wire.
constexpr float RADIUS_MUL = 0.1f;
constexpr float THIC_MUL = 0.05f;
/// Rings in a turn, and vertices in a ring.
constexpr uint32_t OuterPoint = 12;
constexpr uint32_t InerPoint = 6;
/// The coil leaves the axis, and returns to it, within a quarter of a turn.
constexpr uint32_t kTaperRings = OuterPoint / 4;
/// Files and peers are not held to the range that scripts are.
constexpr int32_t kMaxTurns = 1000;

/// Appends a ring around the wire, and ties it to the one before.
void AddRing(render::Geometry& coil, Vector3 center, Vector3 outward, Vector3 along) {
    const auto first = static_cast<uint32_t>(coil.positions.size());
    const auto previous = [&](uint32_t point) { return first == 0 ? 0 : first - InerPoint + point; };
    for (uint32_t point = 0; point < InerPoint; ++point) {
        const uint32_t next = (point + 1) % InerPoint;
        coil.positions.push_back(center);
        coil.normals.push_back(Quaternion::AngleAxis(static_cast<float>(point) * 360 / InerPoint, along) * outward);
        coil.subMeshes[0].insert(coil.subMeshes[0].end(), {first + point, previous(point), previous(next),
                                                           first + point, previous(next), first + next});
    }
}

}  // namespace

render::Geometry MakeCoil(int32_t turns, float radius, float length) {
    const uint32_t rings = static_cast<uint32_t>(Clamp(turns, 1, kMaxTurns)) * OuterPoint;
    const float step = length / static_cast<float>(rings);
    const float taper = radius / kTaperRings + 0.0001f;
    render::Geometry coil;
    coil.subMeshes.emplace_back();
    float ringRadius = 0;
    for (uint32_t ring = 0; ring < rings; ++ring) {
        const float share = static_cast<float>(ring % OuterPoint) / OuterPoint;
        const float cos = std::cos(share * 2 * kPi);
        const float sin = std::sin(share * 2 * kPi);
        const Vector3 center{ringRadius * cos, ringRadius * sin, static_cast<float>(ring) * step};
        AddRing(coil, center, Vector3(center.x, center.y, -step * share).Normalized(), {-sin, cos, 0});
        if (ring < OuterPoint) {
            ringRadius = ringRadius < taper ? ringRadius + taper : radius;
        } else if (ringRadius >= 0 && ring > rings - kTaperRings) {
            ringRadius -= taper;
        }
    }
    AddRing(coil, {0, 0, length + step / OuterPoint}, {}, Vector3::Up());
    return coil;
}

SpringBehaviour::SpringBehaviour(const QVSpringJointComponent& joint) : JointVisual(joint) {}

void SpringBehaviour::OnCreate() {
    // All coils share one material for as long as any is there.
    static std::weak_ptr<render::Material> shared;
    render::MaterialPtr material = shared.lock();
    if (!material) {
        shared = material =
            MaterialService::GetStandardMaterial({.materialResName = "spring", .useTrip = true}, &Joint().Entity());
    }
    GetNode().AddComponent<render::MeshRenderer>(nullptr, material).receivesShadows = false;
}

void SpringBehaviour::ApplyStyle() {
    auto& renderer = *GetNode().GetComponent<render::MeshRenderer>();
    renderer.colorOverride = ColorOf(Joint().Color());
    renderer.amountOverride = Joint().Thickness() * THIC_MUL;
    renderer.mesh = nullptr;
}

void SpringBehaviour::Stretch(Vector3 start, Vector3 end) {
    const float length = Vector3::Distance(start, end);
    if (builtLength_ == 0 && Approximately(start, end)) return;
    if (builtLength_ == 0) builtLength_ = length;

    auto& renderer = *GetNode().GetComponent<render::MeshRenderer>();
    if (!renderer.mesh) {
        const auto& spring = static_cast<const QVSpringJointComponent&>(Joint());
        auto mesh = std::make_shared<render::Mesh>(MakeCoil(spring.Coils(), spring.Radius() * RADIUS_MUL, builtLength_),
                                                   "Spring");
        Bounds bounds = mesh->GetBounds();
        bounds.extents += Vector3::One() * std::abs(*renderer.amountOverride);
        mesh->SetBounds(bounds);
        renderer.mesh = std::move(mesh);
    }
    GetNode().SetPositionAndRotation(start, Quaternion::FromToRotation(Vector3::Forward(), end - start));
    GetNode().SetLocalScale({1, 1, length / builtLength_});
}

}  // namespace qv
