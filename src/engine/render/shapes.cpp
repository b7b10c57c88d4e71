/*
 * Builds the basic shapes from one helper, AddGrid, which lays a sheet of quads over texture space
 * and lets each shape place the vertices. The quad is one sheet, the cube six turned sheets, and
 * the sphere one sheet wrapped around. Tangents are computed last, from the completed geometry.
 */
#include "engine/render/shapes.h"

namespace qv::render {
namespace {

/// Appends a sheet of quads; `place` gives the position and normal at a texture coordinate.
template <class Place>
void AddGrid(Geometry& geometry, uint32_t columns, uint32_t rows, Place place) {
    // Repeated calls, as for the cube, all append to this one sub-mesh.
    geometry.subMeshes.resize(1);
    for (uint32_t row = 0; row <= rows; ++row) {
        for (uint32_t column = 0; column <= columns; ++column) {
            const auto here = static_cast<uint32_t>(geometry.positions.size());
            const Vector2 uv{static_cast<float>(column) / columns, static_cast<float>(row) / rows};
            const auto [position, normal] = place(uv);
            geometry.positions.push_back(position);
            geometry.normals.push_back(normal);
            geometry.uvs.push_back(uv);
            // Vertices of the last row and column start no quad.
            if (row < rows && column < columns) {
                // A row holds columns + 1 vertices. For a 1 by 1 sheet, here is 0 and above is 2,
                // giving triangles 0, 2, 3 and 0, 3, 1.
                const uint32_t above = here + columns + 1;
                auto& indices = geometry.subMeshes[0];
                indices.insert(indices.end(), {here, above, above + 1, here, above + 1, here + 1});
            }
        }
    }
}

// Removes the small errors of rotation, so that cube faces share exact corners and normals.
Vector3 Rounded(Vector3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

}  // namespace

const std::array<Quaternion, 6>& CubeFaceRotations() {
    static const std::array rotations = {Quaternion::Euler(0, 90, 0),  Quaternion::Euler(0, -90, 0),
                                         Quaternion::Euler(-90, 0, 0), Quaternion::Euler(90, 0, 0),
                                         Quaternion::Identity(),       Quaternion::Euler(0, 180, 0)};
    return rotations;
}

Geometry MakeQuad() {
    Geometry quad;
    AddGrid(quad, 1, 1, [](Vector2 uv) { return std::pair{Vector3{uv.x - 0.5f, uv.y - 0.5f, 0}, Vector3::Back()}; });
    quad.RecalculateTangents();
    return quad;
}

Geometry MakeCube() {
    Geometry cube;
    for (const Quaternion& rotation : CubeFaceRotations()) {
        AddGrid(cube, 1, 1, [&](Vector2 uv) {
            // Corners lie at 1 or -1 while they are rounded and are halved only afterwards;
            // rounding halves would lose the size.
            const Vector3 corner{2 * uv.x - 1, 2 * uv.y - 1, -1};
            return std::pair{Rounded(rotation * corner) * 0.5f, Rounded(rotation * Vector3::Back())};
        });
    }
    cube.RecalculateTangents();
    return cube;
}

// Needs at least 2 segments, or the sheet has no rows to divide by. The default 32 gives 33 by 17
// vertices; the first and last columns coincide, so the texture can wrap.
Geometry MakeSphere(uint32_t segments) {
    Geometry sphere;
    AddGrid(sphere, segments, segments / 2, [](Vector2 uv) {
        const float longitude = uv.x * 2 * kPi;
        const float ring = std::sin(uv.y * kPi);
        const Vector3 normal{ring * std::cos(longitude), -std::cos(uv.y * kPi), ring * std::sin(longitude)};
        return std::pair{normal * 0.5f, normal};
    });
    sphere.RecalculateTangents();
    return sphere;
}

}  // namespace qv::render
