#pragma once

#include <optional>

#include "resources/formats/binary_writer.h"
#include "resources/formats/mesh_data.h"

namespace qv {

/// With a placement the record is of version 3, which has no room for vertex colours.
void WriteMesh(BinaryWriterEx& writer, const render::Mesh& mesh, const std::optional<Matrix4x4>& placement = {});

/// Both compute tangents if none are stored, and throw DecodeError. Only the second reads a stored placement.
render::MeshPtr ReadMesh(BinaryReaderEx& reader);
MeshDataPtr ReadMeshData(BinaryReaderEx& reader);

/// A whole resource file.
Bytes MakeMeshBlob(const render::Mesh& mesh, const std::optional<Matrix4x4>& placement = {});

}  // namespace qv
