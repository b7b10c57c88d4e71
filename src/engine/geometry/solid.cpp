/*
 * Fills a mesh's arrays and moves its positions in place. Both constructors end in setData, which
 * replaces all four arrays together. The transforms then change only the positions, never their
 * count or order, so the indices still point at the same corners.
 */
#include "engine/geometry/solid.h"

#include <cmath>
#include <limits>

#include "engine/geometry/dmatrix4x4.h"

namespace qv::geometry {

Solid::Solid(std::span<const DVector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
             std::span<const Color> colors) {
    setData(vertices, indices, uvs, colors);
}

Solid::Solid(std::span<const Vector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
             std::span<const Color> colors, const Matrix4x4& localToWorld) {
    // The matrix is widened before it is used, so that the products are formed in double and not
    // rounded to float first.
    const DMatrix4x4 widened(localToWorld);
    std::vector<DVector3> world;
    world.reserve(vertices.size());
    for (const Vector3& vertex : vertices) world.push_back(widened.MultiplyPoint3x4(DVector3(vertex)));
    setData(world, indices, uvs, colors);
}

void Solid::setData(std::span<const DVector3> vertices, std::span<const int32_t> indices, std::span<const Vector2> uvs,
                    std::span<const Color> colors) {
    vertices_.assign(vertices.size(), DVector3{});
    indices_.assign(indices.size(), 0);
    if (!indices.empty()) {
        vertices_.assign(vertices.begin(), vertices.end());
        indices_.assign(indices.begin(), indices.end());
    }
    uvs_.assign(uvs.begin(), uvs.end());
    colors_.assign(colors.begin(), colors.end());
}

void Solid::translate(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    for (DVector3& vertex : vertices_) {
        vertex.x += dx;
        vertex.y += dy;
    }
}

void Solid::rotate(double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    // Taken once, before the loop starts to move the vertices it is computed from. Without
    // vertices it is not a number, but then the loop does not run.
    const DVector3 mean = getMean();
    for (DVector3& vertex : vertices_) {
        DVector3 v = vertex - mean;
        if (dx != 0) {
            // Kept aside because the next line still needs the old y. A quarter turn takes (0, 1,
            // 0) to (0, 0, 1).
            const double y = std::cos(dx) * v.y - std::sin(dx) * v.z;
            v.z = std::sin(dx) * v.y + std::cos(dx) * v.z;
            v.y = y;
        }
        if (dy != 0) {
            // Works on the result of the turn about x, so the order matters: a quarter turn here
            // takes (0, 0, 1) on to (1, 0, 0).
            const double x = std::cos(dy) * v.x + std::sin(dy) * v.z;
            v.z = std::cos(dy) * v.z - std::sin(dy) * v.x;
            v.x = x;
        }
        vertex = v + mean;
    }
}

DVector3 Solid::getMean() const {
    DVector3 sum;
    for (const DVector3& vertex : vertices_) sum = sum + vertex;
    const double count = static_cast<double>(vertices_.size());
    return {sum.x / count, sum.y / count, sum.z / count};
}

void Solid::zoom(double dz) {
    if (dz == 0) return;
    for (DVector3& vertex : vertices_) vertex.z += dz;
}

void Solid::scale(double dx, double dy, double dz) {
    // Scales about the origin, not the mean, so a mesh away from the origin also moves: a factor
    // of 2 takes x from 3 to 6.
    for (DVector3& vertex : vertices_) vertex = {vertex.x * dx, vertex.y * dy, vertex.z * dz};
}

}  // namespace qv::geometry
