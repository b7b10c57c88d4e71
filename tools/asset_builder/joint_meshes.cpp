/*
 * Builds the unit rod mesh and stores it as an asset. A profile of six rings is swept round the z
 * axis, and consecutive pairs of rings are joined into an end cap, the side and the other cap.
 */
#include "asset_builder/joint_meshes.h"

#include "engine/render/mesh.h"
#include "resources/formats/mesh_record.h"

namespace qv::assets {
namespace {

constexpr float kRodRadius = 0.005f;
constexpr uint32_t kRodSides = 12;

render::Geometry Rod() {
    // The profile from one end to the other: the share of the radius, z, and the z of the normal.
    constexpr Vector3 kProfile[] = {{0, -0.5f, -1}, {1, -0.5f, -1}, {1, -0.5f, 0},
                                    {1, 0.5f, 0},   {1, 0.5f, 1},   {0, 0.5f, 1}};
    render::Geometry rod;
    // Rings 1 and 2 coincide, as do 3 and 4, but their normals differ, which keeps the rims sharp.
    for (const Vector3 ring : kProfile) {
        // One extra column repeats the first position with u at 1, so the texture does not run
        // backwards across the seam.
        for (uint32_t side = 0; side <= kRodSides; ++side) {
            const float around = static_cast<float>(side) / kRodSides;
            const Vector3 outward{std::cos(around * 2 * kPi), std::sin(around * 2 * kPi), 0};
            rod.positions.push_back(outward * (ring.x * kRodRadius) + Vector3::Forward() * ring.y);
            rod.normals.push_back(ring.z == 0 ? outward : Vector3::Forward() * ring.z);
            rod.uvs.emplace_back(around, ring.y + 0.5f);
        }
    }
    auto& indices = rod.subMeshes.emplace_back();
    // Steps by two because the rings between pairs coincide. Ring 2, side 0 gives near 26 and far
    // 39.
    for (uint32_t ring = 0; ring < std::size(kProfile); ring += 2) {
        for (uint32_t side = 0; side < kRodSides; ++side) {
            const uint32_t near = ring * (kRodSides + 1) + side;
            const uint32_t far = near + kRodSides + 1;
            indices.insert(indices.end(), {near, near + 1, far, far, near + 1, far + 1});
        }
    }
    rod.RecalculateTangents();
    return rod;
}

}  // namespace

void WriteJointMeshes(const ContentWriter& content) {
    content.WriteAsset("Mesh/Physics/Rod", MakeMeshBlob(render::Mesh(Rod(), "Rod")));
}

}  // namespace qv::assets
