/*
 * Finds where a ray first meets the ground, in two ways. PickSurface samples the blended density
 * at short steps and then bisects to a point on the surface, while PickVoxels walks from cube to
 * cube and reports whole voxels. In both, the direction's length is also the ray's reach, up to
 * kMaxDistance, and a direction of zero length finds nothing.
 */
#include "engine/voxel/picking.h"

#include <cmath>

namespace qv::voxel {
namespace {

/// Rays longer than this are cut short; no terrain is wider.
constexpr float kMaxDistance = 65536;
constexpr float kStep = 0.25f;

/// The density between voxel centres, blended as the meshes blend it.
float DensityAt(Volume& volume, Point p) {
    // Floor rather than truncation, so that the fractions stay in 0 to 1 below zero as well: -0.25
    // gives voxel -1 and fraction 0.75.
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const auto x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy), z = static_cast<int32_t>(fz);
    const float tx = p.x - fx, ty = p.y - fy, tz = p.z - fz;
    float result = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const int cx = corner & 1, cy = (corner >> 1) & 1, cz = (corner >> 2) & 1;
        const float weight = (cx ? tx : 1 - tx) * (cy ? ty : 1 - ty) * (cz ? tz : 1 - tz);
        // Corners without weight are not read, so a point exactly on a voxel centre costs one
        // lookup instead of eight.
        if (weight > 0) result += weight * DensityOf(volume.Get({x + cx, y + cy, z + cz}));
    }
    return result;
}

}  // namespace

std::optional<Point> PickSurface(Volume& volume, Point start, Point direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0)) return std::nullopt;
    const float distance = std::min(length, kMaxDistance);
    const Point unit{direction.x / length, direction.y / length, direction.z / length};
    const auto at = [&](float t) { return Point{start.x + unit.x * t, start.y + unit.y * t, start.z + unit.z * t}; };
    constexpr float kIso = 127.5f;
    if (DensityAt(volume, start) > kIso) return start;
    float previous = 0;
    for (float t = kStep;; t += kStep) {
        // Shortens the last step so that the ray's end is tested too: a reach of 0.6 is sampled at
        // 0.25, 0.5 and 0.6.
        const float clamped = std::min(t, distance);
        if (DensityAt(volume, at(clamped)) > kIso) {
            float low = previous, high = clamped;
            // The surface lies between low, which is empty, and high, which is solid. Twelve
            // halvings narrow a step of 0.25 to about 0.00006, and returning high gives a point on
            // the solid side.
            for (int i = 0; i < 12; ++i) {
                const float middle = (low + high) / 2;
                (DensityAt(volume, at(middle)) > kIso ? high : low) = middle;
            }
            return at(high);
        }
        if (clamped >= distance) return std::nullopt;
        previous = clamped;
    }
}

VoxelPick PickVoxels(Volume& volume, Point start, Point direction) {
    return PickVoxels([&](Int3 p) { return DensityOf(volume.Get(p)) >= kSolidDensity; }, start, direction);
}

VoxelPick PickVoxels(const std::function<bool(Int3)>& solid, Point start, Point direction) {
    VoxelPick pick;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0)) return pick;
    const float distance = std::min(length, kMaxDistance);
    const float d[3] = {direction.x / length, direction.y / length, direction.z / length};
    // Voxel p fills the cube of side 1 around p: walk the cubes that the ray passes, one face at a time.
    const float s[3] = {start.x + 0.5f, start.y + 0.5f, start.z + 0.5f};
    int32_t cell[3], stepDir[3];
    float next[3], delta[3];
    for (int a = 0; a < 3; ++a) {
        cell[a] = static_cast<int32_t>(std::floor(s[a]));
        // An axis the ray does not move along gets -1 here too, but its infinite next keeps it
        // from being chosen.
        stepDir[a] = d[a] > 0 ? 1 : -1;
        delta[a] = d[a] != 0 ? std::abs(1 / d[a]) : INFINITY;
        // The way to the first face: from 2.3 with d = 0.5, the edge is 0.7 away and delta is 2,
        // so the ray crosses it at t = 1.4.
        const float edge = d[a] > 0 ? static_cast<float>(cell[a] + 1) - s[a] : s[a] - static_cast<float>(cell[a]);
        next[a] = d[a] != 0 ? edge * delta[a] : INFINITY;
    }
    std::optional<Int3> previous;
    for (float t = 0; t <= distance;) {
        const Int3 here{cell[0], cell[1], cell[2]};
        if (solid(here)) {
            pick.firstSolid = here;
            // Stays empty when the ray starts inside a solid voxel.
            pick.lastEmpty = previous;
            return pick;
        }
        previous = here;
        // The nearest face comes next. Only one axis moves at a time, even on a tie, so the last
        // empty voxel always shares a face with the solid one.
        const int axis = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
        t = next[axis];
        next[axis] += delta[axis];
        cell[axis] += stepDir[axis];
    }
    return pick;
}

}  // namespace qv::voxel
