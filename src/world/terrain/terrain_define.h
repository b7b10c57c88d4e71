#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The shapes of terrain brushes.
enum class BrushShape : int32_t { Sphere = 1, Cube = 2 };
/// How a terrain material's voxels are meshed.
enum class TerrainMeshType : int32_t { Default = 0, Smooth = 1, Irregular = 2, Regular = 3 };
enum class TerrainTypeBit : int32_t { Empty = 0, Plane = 1, Mountain = 2 };

/// The names of terrain files and brushes.
namespace TerrainDefine {

inline constexpr std::string_view VDB_FILEEXTENSION = ".vdb";
inline constexpr std::string_view MESH_FILEEXTENSION = ".tms";
inline constexpr std::string_view VERSION_FILEEXTENSION = ".version";
/// The minimap file in a map's folder.
inline constexpr std::string_view MINIMAP_FILEEXTENSION = "Minimap.minimap";
inline constexpr std::string_view SCRIPT_FILEEXTENSION = ".script";

/// By shape number; 0 is no shape.
inline constexpr std::string_view BrushShapeNames[] = {"", "sphere", "cube"};

/// The sizes in which brush files come, in voxels: a new list each call.
std::vector<int32_t> BrushSizes();

/// "prefix_shape_size".
std::string GetMCTName(std::string_view prefix, std::string_view shapeName, int32_t size);
/// The same with a shape number; one outside the names gives an empty shape name.
std::string GetMCTName(std::string_view prefix, int32_t shape, int32_t size);
/// The brush id of a brush name: the CRC-32 of its bytes.
int64_t GetMCTId(std::string_view name);

}  // namespace TerrainDefine
}  // namespace qv
