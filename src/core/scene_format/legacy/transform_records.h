/*
 * Declares the stored placements of objects, along with a size rule and a link to the core part.
 * The placements hold nearly the same values but are separate types with their own field lists.
 */
#pragma once

#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

/// The oldest placement of an object.
struct TransformComponent : Record {
    Vector3 Position;
    // All zeros is not the identity rotation (0, 0, 0, 1), so a record made in code needs a
    // rotation set before use.
    Quaternion Rotation{0, 0, 0, 0};
    Vector3 Scale;
    Vector3 eulerRot;

    QV_FIELDS(Position, Rotation, Scale, eulerRot)
};

struct LocalTransformComponent : Record {
    Vector3 Position;
    Vector3 Scale;
    Quaternion Rotation{0, 0, 0, 0};

    // Scale comes before Rotation here, the reverse of TransformComponent, so the two arrays are
    // not interchangeable.
    QV_FIELDS(Position, Scale, Rotation)
};

/// Stores a scale all the same.
struct LocalTransformNoScaleComponent : Record {
    Vector3 Position;
    Vector3 Scale;
    Quaternion Rotation{0, 0, 0, 0};

    QV_FIELDS(Position, Scale, Rotation)
};

struct ObsoleteLocalTransformComponent : Record {
    Vector3 Position;
    Vector3 Scale;
    Quaternion Rotation{0, 0, 0, 0};

    QV_FIELDS(Position, Scale, Rotation)
};

struct SizeComponent : Record {
    ScaleConstraintsType ConstraintsType{};
    Vector3 ScaleFact;

    QV_FIELDS(ConstraintsType, ScaleFact)
};

struct CorePartComponent : Record {
    int32_t Subject = 0;  ///< The GUID of a model's core part.

    QV_FIELDS(Subject)
};

}  // namespace qv::legacy
