#pragma once

#include "engine/physics/internal/shape.h"

// Tests between two shapes, of which at most one is an exact mesh.
namespace qv::physics::internal {

/// Surfaces nearer than this, in metres, are in contact.
inline constexpr float kContactDistance = 0.02f;

struct Proximity {
    btVector3 PointOnA() const { return pointOnB + normal * distance; }

    btVector3 normal;  ///< From the second shape toward the first.
    btVector3 pointOnB;
    float distance;  ///< Negative when they overlap.
};

/// Where two convex shapes are nearest, or overlap most; nothing if that is farther than `maxDistance`.
std::optional<Proximity> Nearest(const Placed& a, const Placed& b, float maxDistance);

bool Overlap(const Placed& a, const Placed& b);

/// Appends the points at which the shapes touch.
void FindContacts(const Placed& a, const Placed& b, std::vector<Proximity>& contacts);

}  // namespace qv::physics::internal
