#pragma once

#include <string>
#include <string_view>

#include "engine/render/asset.h"

namespace qv {

namespace render {
class Mesh;
}

/// Whether the text names a union by a local GUID: the decimal form of a 32-bit signed integer, as the system
/// writes it (no sign but a leading minus, no leading zeros, no white space). Only such a GUID may name a file.
bool IsLocalUnionGuid(std::string_view guid);

/// The form in which union meshes are stored, cached and carried: the Base64 text of the mesh's binary record.
std::string UnionMeshText(const render::Mesh& mesh);

/// Throws DecodeError for text that is not Base64 of a mesh record.
render::MeshPtr ReadUnionMeshText(std::string_view text);

}  // namespace qv
