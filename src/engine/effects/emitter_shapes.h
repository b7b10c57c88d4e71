#pragma once

#include "engine/effects/particle_modules.h"

namespace qv::effects::detail {

/// A place on the emitter, and the direction in which a particle leaves it, in the emitter's space.
struct ShapePoint {
    Vector3 position;
    Vector3 direction = Vector3::Forward();
};

/// `place` in [0, 1) runs around the arc or along the edge; the three picks are independent and uniform in [0, 1).
ShapePoint SampleShape(const ShapeModule& shape, float place, float pickA, float pickB, float pickC);

}  // namespace qv::effects::detail
