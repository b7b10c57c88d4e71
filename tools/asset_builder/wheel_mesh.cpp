#include "asset_builder/wheel_mesh.h"

#include "asset_builder/mesh_builder.h"
#include "resources/formats/mesh_record.h"

namespace qv::assets {
namespace {

constexpr float kHalf = 0.5f;
/// The rounding of the tyre's shoulders, in the unit cube.
constexpr float kShoulder = 0.1f;
constexpr int kSegments = 32;
constexpr int kShoulderSteps = 4;

/// Lays the lathe's y axis along z, keeping the faces' winding.
void TurnAxleToZ(render::Geometry& geometry) {
    const auto turn = [](Vector3 v) { return Vector3{v.x, -v.z, v.y}; };
    for (Vector3& position : geometry.positions) position = turn(position);
    for (Vector3& normal : geometry.normals) normal = turn(normal);
    geometry.RecalculateTangents();
}

render::Geometry Tyre() {
    std::vector<MeshBuilder::OutlinePoint> outline = {{{0, -kHalf}, {0, -1}}};
    for (const float side : {-1.0f, 1.0f}) {
        const Vector2 centre{kHalf - kShoulder, side * (kHalf - kShoulder)};
        for (int step = 0; step <= kShoulderSteps; ++step) {
            // From the flat side round to the tread, or from the tread round to the other side.
            const int quarter = side < 0 ? step - kShoulderSteps : step;
            const Vector2 normal = OnCircle(quarter, 4 * kShoulderSteps);
            outline.push_back({centre + normal * kShoulder, normal});
        }
    }
    outline.push_back({{0, kHalf}, {0, 1}});
    MeshBuilder mesh;
    mesh.AddLathe(outline, kSegments);
    render::Geometry tyre = mesh.Finish();
    TurnAxleToZ(tyre);
    return tyre;
}

}  // namespace

void WriteWheelMesh(const ContentWriter& content) {
    content.WriteAsset("QVMesh/Wheel", MakeMeshBlob(render::Mesh(Tyre(), "Wheel")));
}

}  // namespace qv::assets
