#pragma once

// The C interface of the voxel library: voxel databases, open volumes, their mesh octree with change clocks, mesh
// brushes and picking.
//
// Every entry point returns a status, 0 for success; any other value is one of `VxStatus`, which
// `vxGetErrorCodeAsString` names and `vxGetLastErrorMessage` explains. Results come through out-parameters, which are
// written only on success. Handles are uint32; strings are UTF-8 with their byte count. Call it from one thread at a
// time: the meshing workers that it starts never call back.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The status codes that the entry points return.
enum VxStatus : int32_t {
    VX_SUCCESS = 0,
    VX_INVALID_HANDLE = 1,    ///< No volume, node or brush has that handle.
    VX_INVALID_ARGUMENT = 2,  ///< A null out-parameter, a negative length, an inverted region, a slot past 23...
    VX_OUT_OF_RANGE = 3,      ///< A voxel position outside the volume's region.
    VX_FILE_NOT_FOUND = 4,    ///< No database or brush file at the path.
    VX_FILE_EXISTS = 5,       ///< An empty volume was asked for at a path that already holds a file.
    VX_DATABASE_ERROR = 6,    ///< SQLite failed; the message carries its text.
    VX_CORRUPT_DATA = 7,      ///< A stored chunk or a brush file is malformed.
    VX_READ_ONLY = 8,         ///< A commit or a database write on a volume opened read-only.
    VX_VERSION_MISMATCH = 9,  ///< A database or brush of a format version that this library does not read.
    VX_INTERNAL_ERROR = 10,   ///< An unexpected failure inside the library.
};

/// The voxel of a terrain volume: the weight of each of the 24 material slots (their sum, capped at 255, is the
/// density, and the surface lies at half of it), a stored normal hint and the mesh type of the voxel.
#pragma pack(push, 1)
struct MaterialSet {
    uint8_t weight0, weight1, weight2, weight3, weight4, weight5, weight6, weight7;
    uint8_t weight8, weight9, weight10, weight11, weight12, weight13, weight14, weight15;
    uint8_t weight16, weight17, weight18, weight19, weight20, weight21, weight22, weight23;
    uint8_t nxInterp, nyInterp, nzInterp;
    uint8_t meshGenerateType;
};

/// One node of a volume's octree. A child handle of 0xFFFFFFFF means no child; the digits of the names are z, y, x.
struct VxOctreeNode {
    int32_t posX, posY, posZ;  ///< The node's lower corner, in voxels.
    uint32_t structureLastChanged, propertiesLastChanged, meshLastChanged, nodeOrChildrenLastChanged, dataLastChanged;
    uint32_t childHandle000, childHandle001, childHandle010, childHandle011;
    uint32_t childHandle100, childHandle101, childHandle110, childHandle111;
    uint8_t hasMesh;         ///< 1 when the node has triangles at its level of detail.
    uint8_t renderThisNode;  ///< 1 when the level of detail picks this node to be drawn.
    uint8_t height;          ///< 0 for the finest nodes, one more for each level above.
};

/// A vertex of a terrain mesh: its position relative to the node's lower corner in 1/256 voxel, its normal folded
/// onto an octahedron (x in the high byte, y in the low byte, each mapped from -1..1 onto 0..255), and the weights of
/// the node's four materials, summing to 255.
struct TerrainVertex {
    uint16_t x, y, z;
    uint16_t normal;
    uint8_t m0, m1, m2, m3;
};

#pragma pack(pop)

/// Node, volume and brush ids never take this value.
#define VX_NO_HANDLE 0xFFFFFFFFu

// Library
int32_t vxGetVersionNumber(uint32_t* major, uint32_t* minor, uint32_t* patch, uint32_t* build);
/// Appends the library's messages to this file from now on.
int32_t vxOpenLogFile(const char* path, int32_t pathLength);
/// The ceiling of voxel memory across volumes; 0 lifts it. Chunks over it are written aside and dropped.
int32_t vxSetMaxMemoryUsage(uint32_t bytes);
/// The name of a status code; never null.
const char* vxGetErrorCodeAsString(int32_t code);
/// What went wrong in the last failed call on this thread; empty after a success.
const char* vxGetLastErrorMessage(void);
/// The library's clock, which every change advances.
int32_t vxGetCurrentTime(uint32_t* clock);

// Volumes
int32_t vxNewEmptyTerrainVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                int32_t upperZ, const char* path, int32_t pathLength, uint32_t baseNodeSize,
                                uint32_t* volume);
/// `writePermissions` is 0 for read-only, 1 for read-write.
int32_t vxNewTerrainVolumeFromVDB(const char* path, int32_t pathLength, uint32_t writePermissions,
                                  uint32_t baseNodeSize, uint32_t* volume);
/// Coloured-cube volumes hold one packed colour a voxel, a uint32: red in bits 31-27, green 26-21, blue 20-16, alpha
/// 15-12; a voxel of alpha 0 is empty. `vxGetVoxel` and `vxSetVoxel` read and write that colour, and the two voxel
/// picks, the accept, the discard, the region and the deletion take their handles as well; they have no octree.
int32_t vxNewEmptyColoredCubesVolume(int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX, int32_t upperY,
                                     int32_t upperZ, const char* path, int32_t pathLength, uint32_t baseNodeSize,
                                     uint32_t* volume);
int32_t vxNewColoredCubesVolumeFromVDB(const char* path, int32_t pathLength, uint32_t writePermissions,
                                       uint32_t baseNodeSize, uint32_t* volume);
/// A new database at `path` from a folder of slice images "0.png", "1.png", ... of one size: slice n is z = n, its
/// pixel at column x and row r the voxel (x, height - 1 - r, n); a pixel of alpha 0 is empty.
int32_t vxNewColoredCubesVolumeFromVolDat(const char* volDatFolder, int32_t folderLength, const char* path,
                                          int32_t pathLength, uint32_t baseNodeSize, uint32_t* volume);
/// A new database at `path` from a height map and a colour map of one size: the column at x and row z is filled from
/// y = 0 up to the height map's red value there, in the colour map's colour.
int32_t vxNewColoredCubesVolumeFromHeightmap(const char* heightmapPath, int32_t heightmapLength,
                                             const char* colormapPath, int32_t colormapLength, const char* path,
                                             int32_t pathLength, uint32_t baseNodeSize, uint32_t* volume);
/// Closes a volume; edits that were not accepted are dropped.
int32_t vxDeleteVolume(uint32_t volume);
/// Writes every pending edit to the database in one transaction.
int32_t vxAcceptOverrideChunks(uint32_t volume);
/// Drops every pending edit; the voxels read as they were at the last accept.
int32_t vxDiscardOverrideChunks(uint32_t volume);
/// Rewrites a database of an older format in the current one; one already current is left as it is.
int32_t vxConvertOldVDBToNew(const char* path, int32_t pathLength);
int32_t vxGetEnclosingRegion(uint32_t volume, int32_t* lowerX, int32_t* lowerY, int32_t* lowerZ, int32_t* upperX,
                             int32_t* upperY, int32_t* upperZ);
/// Meshes every node over these bounds (inclusive) again.
int32_t vxMarkAsModified(uint32_t volume, int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX,
                         int32_t upperY, int32_t upperZ);
/// `voxel` points at a `MaterialSet`, or at a packed colour for a coloured-cube volume.
int32_t vxGetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, void* voxel);
int32_t vxSetVoxel(uint32_t volume, int32_t x, int32_t y, int32_t z, const void* voxel, uint8_t markAsModified);

// Octree and meshes
/// Picks the levels of detail for this eye, collects finished meshes and starts the meshing of changed nodes.
/// `isUpToDate` is 1 when nothing is left to mesh.
int32_t vxUpdateVolume(uint32_t volume, float eyeX, float eyeY, float eyeZ, float lodThreshold, uint32_t* isUpToDate);
/// The heights that may be drawn, 0 being the finest.
int32_t vxSetLodRange(uint32_t volume, int32_t minimumLod, int32_t maximumLod);
int32_t vxHasRootOctreeNode(uint32_t volume, uint32_t* hasRoot);
int32_t vxGetRootOctreeNode(uint32_t volume, uint32_t* node);
int32_t vxGetOctreeNode(uint32_t node, struct VxOctreeNode* record);
/// The node's mesh, good until its next change or `vxClearMesh`: `vertices` point at `TerrainVertex` records and
/// `materials`, when asked for, at the node's four material slots (0-23).
int32_t vxGetMesh(uint32_t node, uint16_t* vertexCount, const void** vertices, uint32_t* indexCount,
                  const uint16_t** indices, const int32_t** materials);
/// Frees the node's copy of its mesh; it reads as empty until the node is meshed again.
int32_t vxClearMesh(uint32_t node);
/// Writes the volume's finest meshes into one Wavefront OBJ file.
int32_t vxSaveTerrainMesh(uint32_t volume, const char* path, int32_t pathLength);

// Materials and brushes
/// Bit 0 set: voxels of this slot are meshed by their own mesh type rather than smoothly.
int32_t vxSetMaterialBits(uint32_t materialIndex, uint32_t bits);
/// The mesh type that edits write into the voxels they fill.
int32_t vxSetMeshGenerateType(uint32_t type);
int32_t vxCreateMeshBrushFromFile(int64_t brushId, const char* path, int32_t pathLength);
int32_t vxDestroyMeshBrush(int64_t brushId);
int32_t vxDestroyAllMeshBrushes(void);
/// Turns a closed triangle mesh (three floats a vertex) into a brush file, on a worker.
int32_t vxCreateAndSaveMeshBrush(const float* vertices, int32_t vertexFloatCount, const int32_t* indices,
                                 int32_t indexCount, const char* path, int32_t pathLength);
/// 1 once the last `vxCreateAndSaveMeshBrush` has written its file (or failed, which the log tells).
int32_t vxIsCreateAndSaveMeshBrushFinished(uint32_t* finished);

// Edits of terrain volumes. Positions and sizes are in voxels; a shape is 1 for a sphere, 2 for a cube; a brush id of
// 0 uses the plain shape.
int32_t vxGrowOrErodeTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                                   float outerRadius, float amount);
int32_t vxGrowOrErodeTerrainVolumeByMeshBrush(uint32_t volume, float centerX, float centerY, float centerZ,
                                              float innerRadius, float outerRadius, float opacity, int32_t shape,
                                              int64_t meshBrushId, uint32_t materialIndex, float scale);
/// `addOrSub` 1 fills the shape with the material, 0 empties it.
int32_t vxAddOrSubTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize,
                                int32_t shape, int64_t meshBrushId, int32_t addOrSub, uint32_t materialIndex,
                                float scale);
/// Within the shape and between `lowerY` and `upperY`: solid below `divideY`, empty above.
int32_t vxFlatTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, int32_t shape,
                            float divideY, float lowerY, float upperY);
int32_t vxBlurTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float halfSize, float amount,
                            int32_t shape);
int32_t vxBlurTerrainVolumeRegion(uint32_t volume, int32_t lowerX, int32_t lowerY, int32_t lowerZ, int32_t upperX,
                                  int32_t upperY, int32_t upperZ);
int32_t vxPaintTerrainVolume(uint32_t volume, float centerX, float centerY, float centerZ, float innerRadius,
                             float outerRadius, float amount, int32_t shape, uint32_t materialIndex);
/// Fills the region from its floor: `lowerLayerHeight` voxels of one material, then `upperLayerHeight` of another.
int32_t vxGenerateFloor(uint32_t volume, int32_t lowerLayerHeight, uint32_t lowerMaterial, int32_t upperLayerHeight,
                        uint32_t upperMaterial);
/// Swaps the weights of two material slots in every voxel.
int32_t vxExchangeMaterials(uint32_t volume, uint32_t materialA, uint32_t materialB);

// Picking, in volume space; the direction's length is the distance searched.
int32_t vxPickTerrainSurface(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                             float dirZ, float* hitX, float* hitY, float* hitZ, uint32_t* hit);
int32_t vxPickFirstSolidVoxel(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                              float dirZ, int32_t* hitX, int32_t* hitY, int32_t* hitZ, uint32_t* hit);
int32_t vxPickLastEmptyVoxel(uint32_t volume, float startX, float startY, float startZ, float dirX, float dirY,
                             float dirZ, int32_t* hitX, int32_t* hitY, int32_t* hitZ, uint32_t* hit);

#ifdef __cplusplus
}
#endif
