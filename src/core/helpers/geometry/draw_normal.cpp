/*
 * Turns a mesh's vertices and normals into coloured line segments in world space. The fitted box
 * is kept in the mesh's own space and its corners are transformed at each call, so it follows the
 * node.
 */
#include "core/helpers/geometry/draw_normal.h"

#include "engine/scene/node.h"

namespace qv {
namespace {

constexpr float kNormalLength = 0.2f;
constexpr Color kYellow{1, 1, 0};
// Indices into getCorners: one face, the opposite face, then the four edges between them.
constexpr std::pair<int, int> kBoxEdges[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                             {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};

}  // namespace

DrawNormal& DrawNormal::Attach(Node& node) {
    return node.GetOrAddComponent<DrawNormal>();
}

std::vector<DrawNormal::Line> DrawNormal::Lines(std::span<const Vector3> vertices, std::span<const Vector3> normals) {
    const Matrix4x4& toWorld = GetNode().LocalToWorld();
    std::vector<Line> lines;
    if (showNormal) {
        // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2,
        // 1, 1) turns (1, 1, 0) towards (0.5, 1, 0).
        const Matrix4x4 normalToWorld = toWorld.Inverse().Transposed();
        for (size_t i = 0; i < std::min(vertices.size(), normals.size()); ++i) {
            const Vector3 foot = toWorld.MultiplyPoint(vertices[i]);
            const Vector3 direction = normalToWorld.MultiplyVector(normals[i]).Normalized();
            lines.push_back({foot, foot + direction * kNormalLength, Color::Green()});
        }
    }
    if (showOBB) {
        if (!box_) {
            box_.emplace(vertices);
        }
        const auto corners = box_->getCorners();
        for (const auto& [from, to] : kBoxEdges) {
            lines.push_back({toWorld.MultiplyPoint(corners[from]), toWorld.MultiplyPoint(corners[to]), kYellow});
        }
    }
    return lines;
}

}  // namespace qv
