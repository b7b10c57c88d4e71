/*
 * Writes and reads union meshes as text, each direction undoing the other's steps in reverse
 * order, and recognises local union GUIDs.
 */
#include "world/modelling/union_mesh_text.h"

#include "core/helpers/digest.h"
#include "engine/base/text.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/mesh_record.h"

namespace qv {

bool IsLocalUnionGuid(std::string_view guid) {
    const std::optional<int32_t> number = ParseNumber<int32_t>(guid);
    // Printing the number back refuses other spellings: "007" would come back as "7", which
    // differs.
    return number && std::to_string(*number) == guid;
}

std::string UnionMeshText(const render::Mesh& mesh) {
    BinaryWriterEx writer;
    WriteMesh(writer, mesh);
    return ToBase64(writer.Take());
}

render::MeshPtr ReadUnionMeshText(std::string_view text) {
    const Bytes bytes = FromBase64(text);
    BinaryReaderEx reader(bytes);
    return ReadMesh(reader);
}

}  // namespace qv
