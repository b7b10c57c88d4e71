/*
 * Checks geometry, derives normals, tangents and bounds from it, and keeps it in a mesh. Validate
 * comes first wherever indices are followed, because the triangle loop reads them without checks
 * of its own. A mesh takes in geometry only through SetGeometry, and its changes of geometry end
 * in SetBounds, which marks the asset as changed.
 */
#include "engine/render/mesh.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "engine/base/decode_error.h"

namespace qv::render {
namespace {

template <class Visit>
void ForEachTriangle(const Geometry& geometry, Visit visit) {
    if (geometry.topology != Topology::Triangles) return;
    for (const auto& indices : geometry.subMeshes) {
        // Relies on Validate having made each count a multiple of three; otherwise the last step
        // would read past the end.
        for (size_t i = 0; i < indices.size(); i += 3) visit(indices[i], indices[i + 1], indices[i + 2]);
    }
}

// Vector3::Normalized would take the summed faces of a very small mesh for zero.
Vector3 DirectionOr(Vector3 vector, Vector3 fallback) {
    const float length = vector.Magnitude();
    return length > 0 && std::isfinite(length) ? vector / length : fallback;
}

}  // namespace

void Geometry::Validate() {
    const size_t corners = topology == Topology::Lines ? 2 : 3;
    for (const auto& indices : subMeshes) {
        if (indices.size() % corners != 0) {
            throw DecodeError(fmt::format("a sub-mesh of {} indices has an incomplete {}", indices.size(),
                                          corners == 2 ? "segment" : "triangle"));
        }
        // The largest index speaks for the whole list. Empty lists are skipped first, as
        // std::ranges::max needs at least one element.
        if (!indices.empty() && std::ranges::max(indices) >= positions.size()) {
            throw DecodeError(
                fmt::format("a triangle names vertex {} of {}", std::ranges::max(indices), positions.size()));
        }
    }
    // Afterwards a channel that is not empty can be indexed by any vertex number. Bind poses are
    // left out because they count bones, not vertices.
    const auto dropIfMismatched = [this](auto&... channels) {
        ((channels.size() != positions.size() ? channels.clear() : void()), ...);
    };
    dropIfMismatched(normals, tangents, uvs, colors, boneWeights);
}

void Geometry::RecalculateNormals() {
    Validate();
    normals.assign(positions.size(), {});
    ForEachTriangle(*this, [this](uint32_t a, uint32_t b, uint32_t c) {
        // The cross product is twice as long as the triangle's area, so adding it without
        // normalizing gives larger faces more weight.
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        for (uint32_t corner : {a, b, c}) normals[corner] += face;
    });
    // A vertex that no face touches, or whose faces cancel out, points up.
    for (Vector3& normal : normals) normal = DirectionOr(normal, Vector3::Up());
}

void Geometry::RecalculateTangents() {
    Validate();
    std::vector<Vector3> alongU(positions.size());
    std::vector<Vector3> alongV(positions.size());
    if (!uvs.empty()) {
        ForEachTriangle(*this, [&](uint32_t a, uint32_t b, uint32_t c) {
            const Vector3 edge1 = positions[b] - positions[a];
            const Vector3 edge2 = positions[c] - positions[a];
            const Vector2 step1 = uvs[b] - uvs[a];
            const Vector2 step2 = uvs[c] - uvs[a];
            // Negative where the texture is mirrored. With edges +x and +y, steps (1, 0) and (0,
            // 1) give u along +x and v along +y; steps (-1, 0) and (0, 1) turn u to -x and leave v
            // at +y, and w below becomes -1.
            const float side = Sign(step1.x * step2.y - step2.x * step1.y);
            for (uint32_t corner : {a, b, c}) {
                alongU[corner] += (edge1 * step2.y - edge2 * step1.y) * side;
                alongV[corner] += (edge2 * step1.x - edge1 * step2.x) * side;
            }
        });
    }
    // Sized by the normals, so without them the list ends up empty.
    tangents.resize(normals.size());
    for (size_t i = 0; i < normals.size(); ++i) {
        const Vector3 normal = normals[i];
        // Removes the part along the normal, so that the tangent lies in the surface. Without
        // texture coordinates the sum is zero and any perpendicular serves.
        const Vector3 tangent =
            DirectionOr(alongU[i] - normal * Vector3::Dot(normal, alongU[i]), Vector3::Perpendicular(normal));
        tangents[i] = {tangent, Sign(Vector3::Dot(Vector3::Cross(normal, tangent), alongV[i]))};
    }
}

Bounds Geometry::CalculateBounds() const {
    // Starts inside out, so the first finite position sets both corners; if none comes, `min`
    // stays infinite and the default box is returned.
    Vector3 min = Vector3::One() * kInfinity;
    Vector3 max = -min;
    for (Vector3 position : positions) {
        if (position.IsFinite()) {
            min = Vector3::Min(min, position);
            max = Vector3::Max(max, position);
        }
    }
    return min.IsFinite() ? Bounds::FromMinMax(min, max) : Bounds{};
}

std::vector<uint32_t> Geometry::Triangles() const {
    std::vector<uint32_t> all;
    for (const auto& indices : subMeshes) all.insert(all.end(), indices.begin(), indices.end());
    return all;
}

Mesh::Mesh(Geometry geometry, std::string meshName) {
    name = std::move(meshName);
    SetGeometry(std::move(geometry));
}

void Mesh::SetGeometry(Geometry geometry) {
    // Checked on the argument before the member is replaced, so a throw leaves the old geometry in
    // place.
    geometry.Validate();
    geometry_ = std::move(geometry);
    SetBounds(geometry_.CalculateBounds());
}

Geometry Mesh::ReleaseGeometry() {
    Geometry released = std::exchange(geometry_, {});
    SetBounds({});
    return released;
}

void Mesh::SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    // Needed even when the box is the same, since SetGeometry relies on it to announce new
    // vertices.
    Touch();
}

size_t Mesh::TriangleCount() const {
    if (geometry_.topology != Topology::Triangles) return 0;
    size_t count = 0;
    for (const auto& indices : geometry_.subMeshes) count += indices.size() / 3;
    return count;
}

}  // namespace qv::render
