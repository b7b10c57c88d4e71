#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/bytes.h"

namespace qv::voxel {

/// A brush's shape: how solid each point of the cube from -1 to 1 on every axis is, 0 to 255, sampled at the centres
/// of `size` cells a side, x fastest.
struct MeshBrush {
    uint16_t sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<uint8_t> solidity;

    /// 0..1 at a point of the cube, nearest cell; 0 outside it.
    float At(float x, float y, float z) const;
};

/// The brush file: "QVMB", a uint16 version (1), the three uint16 sizes (1 to 256 each), then one byte a cell, all
/// little-endian. Throws `DecodeError` for anything else, trailing bytes included.
MeshBrush ReadMeshBrush(ByteView bytes);
Bytes WriteMeshBrush(const MeshBrush& brush);

/// The inside of a closed triangle mesh (three floats a vertex), scaled evenly so that its longer side spans the
/// cube, on a grid of `size` cells a side. Triangles with an index out of range are skipped.
MeshBrush VoxeliseMesh(std::span<const float> vertices, std::span<const int32_t> indices, uint16_t size);

}  // namespace qv::voxel
