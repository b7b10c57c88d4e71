#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

/// The shape of a primitive part.
enum class MeshTypes : int32_t { Cube, Sphere, Capsule, Cylinder, Cone, Ladder, Triangle, CircularCone, Annulus };

enum class SpecialMeshType : int32_t {
    Cube = 0,
    Sphere = 1,
    Capsule = 2,
    Cylinder = 3,
    Cone = 4,
    Ladder = 5,
    Triangle = 7,
    CircularCone = 8,
    Annulus = 9,
    FileMesh = 100,
};

/// A face of a part, or none.
enum class Surface : int32_t { Null, BackSurface, BottomSurface, FrontSurface, LeftSurface, RightSurface, TopSurface };

/// The face of a part that a decal or GUI lies on.
enum class SurfaceType : int32_t { Front, Back, Left, Right, Top, Bottom };

/// The axes of a shape that keep the same size.
enum class ScaleConstraintsType : int32_t { None, XY, XZ, YZ, XYZ, XZY };

enum class SelectBoxType : int32_t { Box, Sphere, Surface };

enum class SyncUnionMeshOperationType : int32_t { None, NegateOperation, UnionOperation };

}  // namespace qv
