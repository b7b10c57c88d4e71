#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/scene_format/enums/part_enums.h"

namespace qv {

inline constexpr std::string_view kBuiltinScheme = "qvasset://";
inline constexpr std::string_view kLocalScheme = "qvlocal://";  ///< Imported in the editor and not yet uploaded.
inline constexpr std::string_view kServerScheme = "qvid://";
inline constexpr std::string_view kImageScheme = "image://";  ///< A plain picture file on the content server.
inline constexpr std::string_view kAvatarTextureScheme = "qvavatartexture://";

/// What stands between a content server's address and a file's name.
inline constexpr std::string_view DownloadUrl = "resource/";
/// What the ids of shop pictures start with.
inline constexpr std::string_view DownShopUrl = "qvasset://QVTexture/shop/";
/// What a mesh part shows while it has neither a mesh nor a texture.
inline constexpr std::string_view kPlaceholderTextureId = "qvasset://QVTexture/mubu";

/// By `MeshTypes`.
inline constexpr std::array<std::string_view, 9> DefaultMeshAssetId = {
    "qvasset://QVMesh/Cube",     "qvasset://QVMesh/Sphere",       "qvasset://QVMesh/Capsule",
    "qvasset://QVMesh/Cylinder", "qvasset://QVMesh/Cone",         "qvasset://QVMesh/Ladder",
    "qvasset://QVMesh/Triangle", "qvasset://QVMesh/CircularCone", "qvasset://QVMesh/Annulus",
};

/// Both are empty for a value that has no built-in mesh. The first lasts as long as the program.
const std::string& GetDefaultMeshAssetId(MeshTypes type);
std::string GetSpecialMeshAssetId(SpecialMeshType type);

/// Where a file of the content servers is; its second character says which server. Empty for an unusable name.
std::string GetAssetUrlByFileName(std::string_view fileName);

/// The name of a server file in the disk cache. Bytes below 16 give one digit: existing caches are named so.
std::string GetHexName(std::string_view name);

/// The path that a server file has in the disk cache, whether or not it is there.
std::string GetAnimPath(std::string_view id);

}  // namespace qv
