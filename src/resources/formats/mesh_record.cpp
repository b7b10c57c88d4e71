/*
 * Reads and writes the mesh record, whose layout depends on its version. Version 2 holds vertex
 * colours between the normals and the submeshes; version 3 omits them and ends with a placement
 * matrix instead. WriteMesh picks the version by whether a placement is given, and ReadMeshBody
 * reads what the versions share, so the trailing matrix is left to its caller.
 */
#include "resources/formats/mesh_record.h"

#include "engine/render/mesh.h"
#include "resources/formats/asset_blob.h"

namespace qv {
namespace {

constexpr int16_t kVersionWithColors = 2;
constexpr int16_t kVersionWithPlacement = 3;

// These types are stored as raw bytes by WriteList, so their size in memory is the file format.
// Matrices are not in the list because they go through WriteMatrix4X4.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16 && sizeof(Color) == 16 &&
              sizeof(render::BoneWeight) == 32);

render::MeshPtr ReadMeshBody(BinaryReaderEx& reader, int16_t version) {
    std::string name = reader.ReadString();
    render::Geometry geometry;
    geometry.positions = reader.ReadList<Vector3>();
    geometry.uvs = reader.ReadList<Vector2>();
    geometry.normals = reader.ReadList<Vector3>();
    if (version == kVersionWithColors) geometry.colors = reader.ReadList<Color>();
    // Even an empty submesh takes the four bytes of its own index count.
    geometry.subMeshes.resize(reader.ReadCount<int32_t>(sizeof(int32_t)));
    for (std::vector<uint32_t>& indices : geometry.subMeshes) indices = reader.ReadList<uint32_t>();
    geometry.tangents = reader.ReadList<Vector4>();
    geometry.boneWeights = reader.ReadList<render::BoneWeight>();
    geometry.bindPoses.resize(reader.ReadCount<int32_t>(sizeof(Matrix4x4)));
    for (Matrix4x4& pose : geometry.bindPoses) pose = reader.ReadMatrix4X4();

    // Waits until the other geometry has been read. A record written from a mesh without tangents
    // therefore comes back with computed ones.
    if (geometry.tangents.empty()) geometry.RecalculateTangents();
    return std::make_shared<render::Mesh>(std::move(geometry), std::move(name));
}

}  // namespace

void WriteMesh(BinaryWriterEx& writer, const render::Mesh& mesh, const std::optional<Matrix4x4>& placement) {
    const render::Geometry& geometry = mesh.GetGeometry();
    WriteRecordVersion(writer, placement ? kVersionWithPlacement : kVersionWithColors);
    writer.WriteString(mesh.name);
    writer.WriteList(geometry.positions);
    writer.WriteList(geometry.uvs);
    writer.WriteList(geometry.normals);
    if (!placement) writer.WriteList(geometry.colors);
    writer.WriteCount<int32_t>(geometry.subMeshes.size());
    for (const std::vector<uint32_t>& indices : geometry.subMeshes) writer.WriteList(indices);
    writer.WriteList(geometry.tangents);
    writer.WriteList(geometry.boneWeights);
    writer.WriteCount<int32_t>(geometry.bindPoses.size());
    for (const Matrix4x4& pose : geometry.bindPoses) writer.WriteMatrix4X4(pose);
    if (placement) writer.WriteMatrix4X4(*placement);
}

render::MeshPtr ReadMesh(BinaryReaderEx& reader) {
    // The matrix of a version 3 record stays unread, so the reader does not reach the record's
    // end. MakeGameObjectBlob writes its meshes without placement, which lets ReadNodesAndMeshes
    // read one after another.
    return ReadMeshBody(reader, ReadRecordVersion(reader));
}

MeshDataPtr ReadMeshData(BinaryReaderEx& reader) {
    const int16_t version = ReadRecordVersion(reader);
    render::MeshPtr mesh = ReadMeshBody(reader, version);
    // The matrix follows the body, so this must come after ReadMeshBody.
    const Matrix4x4 placement = version == kVersionWithPlacement ? reader.ReadMatrix4X4() : Matrix4x4::Identity();
    return std::make_shared<MeshData>(std::move(mesh), placement);
}

Bytes MakeMeshBlob(const render::Mesh& mesh, const std::optional<Matrix4x4>& placement) {
    BinaryWriterEx writer = StartBlob(EAssetType::Mesh);
    WriteMesh(writer, mesh, placement);
    return writer.Take();
}

}  // namespace qv
