#pragma once

#include <cstdint>

#include "engine/voxel/mesh_brush.h"
#include "engine/voxel/volume.h"

namespace qv::voxel {

/// The outline of an edit: a sphere or a cube around the centre, or a mesh brush stretched over that cube.
struct BrushShape {
    enum Kind : int32_t { kSphere = 1, kCube = 2 };
    Kind kind = kSphere;
    const MeshBrush* brush = nullptr;
};

struct Point {
    float x = 0, y = 0, z = 0;
};

// Amounts and opacities are fractions of a full voxel per stroke: 1 adds 255 weight at the centre, a negative value
// takes weight away. Materials are slots 0-23; the C interface checks every argument before these run.

/// Grows by the material of the ground it touches (slot 0 in open air), or erodes, fading from the inner radius to
/// the outer one.
void GrowOrErode(Volume& volume, Point center, float inner, float outer, float amount, BrushShape shape,
                 int32_t material);
/// Fills the shape with a material, or empties it, with a smooth rim.
void AddOrSub(Volume& volume, Point center, float halfSize, BrushShape shape, bool add, uint32_t material);
/// Within the shape's footprint and between `lowerY` and `upperY`: solid below `divideY`, empty above.
void Flatten(Volume& volume, Point center, float halfSize, BrushShape shape, float divideY, float lowerY, float upperY);
/// Moves each voxel's density toward the mean of its 27 neighbours by `amount` (0-1).
void Blur(Volume& volume, Point center, float halfSize, float amount, BrushShape shape);
/// The same over a whole region, fully.
void BlurRegion(Volume& volume, const Region& region);
/// Turns a share of each voxel's weight into `material`, keeping its density.
void Paint(Volume& volume, Point center, float inner, float outer, float amount, BrushShape shape, uint32_t material);
/// `lowerHeight` voxels of one material from the region's floor up, then `upperHeight` of another, air above.
void GenerateFloor(Volume& volume, int32_t lowerHeight, uint32_t lowerMaterial, int32_t upperHeight,
                   uint32_t upperMaterial);
void ExchangeMaterials(Volume& volume, uint32_t a, uint32_t b);

}  // namespace qv::voxel
