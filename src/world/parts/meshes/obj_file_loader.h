#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"

namespace qv {

enum class ObjLoadError : int32_t { None, Error_Vertex, Error_UV, Error_Normal };

/// The faces of one material group, with a vertex for each corner.
struct ObjPartData {
    std::vector<Vector2> UVs;
    std::vector<Vector3> Normals;
    std::vector<Vector3> Vertexs;
    std::vector<uint32_t> Triangles;
};

/// A file as far as it could be read. Positions and normals are mirrored in x.
struct ObjMeshData {
    ObjLoadError error = ObjLoadError::None;
    std::vector<Vector2> UvList;
    std::vector<Vector3> NormalList;
    std::vector<Vector3> VertexList;
    std::vector<ObjPartData> ObjParts;
};

/// Reads Wavefront OBJ text. A number that cannot be read ends the file with an ObjLoadError; a face that names
/// something that does not exist, or a file that cannot be read, throws DecodeError.
namespace ObjFileLoader {

struct ObjData {
    /// None after an error.
    render::MeshPtr mesh;
    /// Nothing for an empty file.
    std::optional<ObjMeshData> meshData;
};

/// All groups as one mesh, centred on its bounds.
ObjData LoadObjToMesh(const std::filesystem::path& path);

std::optional<ObjMeshData> LoadMeshData(const std::filesystem::path& path);
ObjMeshData ParseMeshData(std::string_view text);
/// Normals and texture coordinates that only some corners have are left out.
render::MeshPtr DeserializeMesh(const ObjMeshData& data);
void SetMeshPivotCenter(render::Mesh& mesh);

}  // namespace ObjFileLoader
}  // namespace qv
