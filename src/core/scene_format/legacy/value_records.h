/*
 * Declares records that each hold one plain value, one type for each sort of value. The type is
 * what tells a position from a colour, as both are stored as three numbers.
 */
#pragma once

#include "core/scene_format/legacy/record.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct BoolValueComponent : Record {
    bool Value = false;

    QV_FIELDS(Value)
};

struct IntValueComponent : Record {
    int32_t Value = 0;

    QV_FIELDS(Value)
};

struct NumberValueComponent : Record {
    // Single precision: whole numbers are exact up to 16777216, and 16777217 already rounds to it.
    float Value = 0;

    QV_FIELDS(Value)
};

struct StringValueComponent : Record {
    // May be nil, which reads back as no text and not as an empty one.
    OptionalString Value;

    QV_FIELDS(Value)
};

struct Vector3ValueComponent : Record {
    Vector3 Value;

    QV_FIELDS(Value)
};

struct Color3ValueComponent : Record {
    Vector3 Value;  ///< Red, green and blue, from 0 to 1.

    QV_FIELDS(Value)
};

struct RayValueComponent : Record {
    Vector3 Origin;
    Vector3 Direction;

    QV_FIELDS(Origin, Direction)
};

struct ObjectValueComponent : Record {
    int32_t Value = 0;  ///< A GUID.

    QV_FIELDS(Value)
};

}  // namespace qv::legacy
