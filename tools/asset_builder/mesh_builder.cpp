/*
 * Gathers vertices and triangle indices for flat faces and turned surfaces, which Finish then
 * hands over as one geometry with tangents. Prisms and boxes are reduced to AddFace, and discs
 * too, while a lathe writes its own grid so that its normals can be smooth. OnCircle supplies the
 * directions for both lathes and discs, so their rims meet exactly.
 */
#include "asset_builder/mesh_builder.h"

#include <numbers>

namespace qv::assets {
namespace {

Vector3 Turned(Vector2 outline, Vector2 direction) {
    return {outline.x * direction.x, outline.y, outline.x * direction.y};
}

}  // namespace

// The modulo makes the last step equal the first, so surfaces close without a crack. Snapping
// removes remnants such as cos(90°) = 6e-17, which AddLathe would otherwise take for a point off
// the axis.
Vector2 OnCircle(int step, int steps) {
    constexpr double kRoundingNoise = 1e-12;
    const auto snapped = [](double value) { return std::abs(value) < kRoundingNoise ? 0 : static_cast<float>(value); };
    const double angle = 2 * std::numbers::pi * (step % steps) / steps;
    return {snapped(std::cos(angle)), snapped(std::sin(angle))};
}

uint32_t MeshBuilder::AddVertex(Vector3 position, Vector3 normal, Vector2 uv) {
    geometry_.positions.push_back(position);
    geometry_.normals.push_back(normal);
    geometry_.uvs.push_back(uv);
    return static_cast<uint32_t>(geometry_.positions.size() - 1);
}

// The first three corners set the normal, so they must not lie on one line.
void MeshBuilder::AddFace(const std::vector<Vector3>& corners) {
    const Vector3 normal = Vector3::Cross(corners[1] - corners[0], corners[2] - corners[0]).Normalized();
    // For a level face the cross product with up vanishes and gives no direction, so the x axis is
    // used instead.
    const bool isLevel = Approximately(Vector3::Cross(normal, Vector3::Up()), Vector3{});
    const Vector3 right = isLevel ? Vector3::Right() : Vector3::Cross(normal, Vector3::Up()).Normalized();
    const Vector3 up = isLevel ? Vector3::Cross(right, normal) : Vector3::Up();

    const auto first = static_cast<uint32_t>(geometry_.positions.size());
    for (const Vector3& corner : corners) {
        const uint32_t vertex =
            AddVertex(corner, normal, {Vector3::Dot(corner, right) + 0.5f, Vector3::Dot(corner, up) + 0.5f});
        // A fan from the first corner: four corners give 0 1 2 and 0 2 3. This is why the face
        // must be convex.
        if (vertex >= first + 2) indices_.insert(indices_.end(), {first, vertex - 1, vertex});
    }
}

void MeshBuilder::AddPrism(const std::vector<Vector3>& front, Vector3 toBack) {
    std::vector<Vector3> back;
    for (size_t i = 0; i < front.size(); ++i) {
        const Vector3 &corner = front[i], &next = front[(i + 1) % front.size()];
        AddFace({corner, corner + toBack, next + toBack, next});
        // Inserting at the front reverses the order, so the back face is also clockwise from its
        // own outside.
        back.insert(back.begin(), corner + toBack);
    }
    AddFace(front);
    AddFace(back);
}

void MeshBuilder::AddBox(Vector3 min, Vector3 max) {
    AddPrism({min, {min.x, max.y, min.z}, {max.x, max.y, min.z}, {max.x, min.y, min.z}}, {0, 0, max.z - min.z});
}

void MeshBuilder::AddLathe(const std::vector<OutlinePoint>& outline, uint32_t segments) {
    // Distances along the outline keep the texture even where points are unevenly spaced. Their
    // total is a divisor, so the outline must have some length.
    std::vector<float> along = {0};
    for (size_t row = 1; row < outline.size(); ++row) {
        const Vector2 step = outline[row].position - outline[row - 1].position;
        along.push_back(along.back() + std::hypot(step.x, step.y));
    }
    for (size_t row = 0; row < outline.size(); ++row) {
        for (uint32_t column = 0; column <= segments; ++column) {
            const Vector2 direction = OnCircle(column, segments);
            const uint32_t here =
                AddVertex(Turned(outline[row].position, direction), Turned(outline[row].normal, direction),
                          {static_cast<float>(column) / segments, along[row] / along.back()});
            // The last row and column add vertices but start no quads; the last column repeats the
            // first with u at 1.
            if (row + 1 == outline.size() || column == segments) continue;
            // On the axis, one triangle of a quad has no area.
            const uint32_t above = here + segments + 1;
            if (outline[row + 1].position.x > 0) indices_.insert(indices_.end(), {here, above, above + 1});
            if (outline[row].position.x > 0) indices_.insert(indices_.end(), {here, above + 1, here + 1});
        }
    }
}

void MeshBuilder::AddDisc(float radius, float y, bool facesUp, uint32_t segments) {
    std::vector<Vector3> rim;
    for (uint32_t column = 0; column < segments; ++column)
        rim.push_back(Turned({radius, y}, OnCircle(column, segments)));
    // The circle runs from +x to +z, which faces down, so an upward face needs the reverse.
    if (facesUp) std::ranges::reverse(rim);
    AddFace(rim);
}

render::Geometry MeshBuilder::Finish() {
    // Both exchanges leave the builder empty, so it can start again at index 0.
    geometry_.subMeshes = {std::exchange(indices_, {})};
    geometry_.RecalculateTangents();
    return std::exchange(geometry_, {});
}

}  // namespace qv::assets
