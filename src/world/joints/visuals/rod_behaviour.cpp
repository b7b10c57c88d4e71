#include "world/joints/visuals/rod_behaviour.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "world/joints/kinds/drawn_joint_component.h"
#include "world/rendering/colors.h"
#include "world/rendering/materials/material_service.h"

namespace qv {
namespace {

/// From the thickness to the node's scale across the rod.
constexpr float THIC_MUL = 5;
constexpr float kMeshRadius = 0.005f;
constexpr uint32_t kSides = 12;

/// A closed cylinder along z, one unit long and centred on the origin.
render::Geometry MakeRod() {
    // The profile from one end to the other: the share of the radius, z, and the z of the normal.
    constexpr Vector3 kProfile[] = {{0, -0.5f, -1}, {1, -0.5f, -1}, {1, -0.5f, 0},
                                    {1, 0.5f, 0},   {1, 0.5f, 1},   {0, 0.5f, 1}};
    render::Geometry rod;
    for (const Vector3 ring : kProfile) {
        for (uint32_t side = 0; side <= kSides; ++side) {
            const float around = static_cast<float>(side) / kSides;
            const Vector3 outward{std::cos(around * 2 * kPi), std::sin(around * 2 * kPi), 0};
            rod.positions.push_back(outward * (ring.x * kMeshRadius) + Vector3::Forward() * ring.y);
            rod.normals.push_back(ring.z == 0 ? outward : Vector3::Forward() * ring.z);
            rod.uvs.emplace_back(around, ring.y + 0.5f);
        }
    }
    auto& indices = rod.subMeshes.emplace_back();
    for (uint32_t ring = 0; ring < std::size(kProfile); ring += 2) {
        for (uint32_t side = 0; side < kSides; ++side) {
            const uint32_t near = ring * (kSides + 1) + side;
            const uint32_t far = near + kSides + 1;
            indices.insert(indices.end(), {near, near + 1, far, far, near + 1, far + 1});
        }
    }
    rod.RecalculateTangents();
    return rod;
}

}  // namespace

void RodBehaviour::OnCreate() {
    static const auto mesh = std::make_shared<render::Mesh>(MakeRod(), "Rod");
    GetNode().AddComponent<render::MeshRenderer>(
        mesh, MaterialService::GetStandardMaterial({.materialResName = "mucai03", .useTrip = true}, &Joint().Entity()));
}

void RodBehaviour::ApplyStyle() {
    GetNode().GetComponent<render::MeshRenderer>()->colorOverride = ColorOf(Joint().Color());
}

void RodBehaviour::Stretch(Vector3 start, Vector3 end) {
    const float width = Joint().Thickness() * THIC_MUL;
    GetNode().SetPositionAndRotation((start + end) / 2, Quaternion::FromToRotation(Vector3::Forward(), end - start));
    GetNode().SetLocalScale({width, width, Vector3::Distance(start, end)});
}

}  // namespace qv
