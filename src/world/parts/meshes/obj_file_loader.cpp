/*
 * Turns Wavefront OBJ text into one mesh. Lines are read in order into shared lists of positions,
 * normals and texture coordinates, and each face copies the entries it names into the current
 * part, so it can use only what stands above it. The parts are then joined into a single submesh,
 * whose positions are shifted to put the centre of the bounds at the origin. An error code stops
 * the reading and leaves the result without a mesh.
 */
#include "world/parts/meshes/obj_file_loader.h"

#include <fmt/core.h>

#include <algorithm>
#include <span>

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/render/mesh.h"

namespace qv::ObjFileLoader {
namespace {

using Pieces = std::span<const std::string_view>;

std::optional<float> NumberAt(Pieces pieces, size_t index) {
    return index < pieces.size() ? ParseNumber<float>(pieces[index]) : std::nullopt;
}

// Nothing is stored unless all three numbers can be read: "1 2 3" adds (-1, 2, 3), while "1 2"
// adds nothing and reports failure.
bool AddMirrored(Pieces numbers, std::vector<Vector3>& list) {
    const std::optional<float> x = NumberAt(numbers, 0), y = NumberAt(numbers, 1), z = NumberAt(numbers, 2);
    if (x && y && z) list.push_back({-*x, *y, *z});
    return x && y && z;
}

bool AddUv(Pieces numbers, std::vector<Vector2>& list) {
    const std::optional<float> u = NumberAt(numbers, 0), v = NumberAt(numbers, 1);
    if (u && v) list.push_back({*u, *v});
    return u && v;
}

/// Counted from 1.
template <class T>
const T& EntryOf(const std::vector<T>& list, int32_t number) {
    // In a list of 8, the numbers 1 to 8 are valid; 0, 9 and negative ones throw.
    if (number < 1 || number > std::ssize(list)) {
        throw DecodeError(fmt::format("A face names entry {} of a list of {}", number, list.size()));
    }
    return list[number - 1];
}

template <class T>
bool AddAttribute(std::string_view field, const std::vector<T>& list, std::vector<T>& corners) {
    const std::optional<int32_t> number = ParseNumber<int32_t>(field);
    // A number below 1, or an empty list, adds nothing yet counts as read. The channel then ends
    // up shorter than Vertexs, which DeserializeMesh checks for.
    if (number && *number > 0 && !list.empty()) corners.push_back(EntryOf(list, *number));
    return number.has_value();
}

ObjLoadError GetTriangleList(Pieces corners, ObjMeshData& data) {
    // Faces that come before the first usemtl still need a part, so one is made on demand.
    ObjPartData& part = data.ObjParts.empty() ? data.ObjParts.emplace_back() : data.ObjParts.back();
    const auto first = static_cast<uint32_t>(part.Vertexs.size());
    for (const std::string_view corner : corners) {
        const std::vector<std::string_view> fields = SplitText(corner, "/");
        // An unreadable position number becomes 0, which EntryOf rejects by throwing; it gives no
        // error code.
        part.Vertexs.push_back(EntryOf(data.VertexList, ParseNumber<int32_t>(fields[0]).value_or(0)));
        // A corner such as "7//3" has an empty texture field, which is skipped and is no error.
        if (fields.size() > 1 && !fields[1].empty() && !AddAttribute(fields[1], data.UvList, part.UVs)) {
            return ObjLoadError::Error_UV;
        }
        if (fields.size() > 2 && !AddAttribute(fields[2], data.NormalList, part.Normals)) {
            return ObjLoadError::Error_Normal;
        }
    }
    // Splits the face into a fan around its first corner. A quad whose corners are 4 to 7 gives
    // the triangles 4, 5, 6 and 4, 6, 7; a face of two corners gives none.
    for (uint32_t next = first + 2; next < part.Vertexs.size(); ++next) {
        part.Triangles.insert(part.Triangles.end(), {first, next - 1, next});
    }
    return ObjLoadError::None;
}

ObjLoadError ReadStatement(std::string_view keyword, Pieces rest, ObjMeshData& data) {
    if (keyword == "v" && !AddMirrored(rest, data.VertexList)) return ObjLoadError::Error_Vertex;
    if (keyword == "vn" && !AddMirrored(rest, data.NormalList)) return ObjLoadError::Error_Normal;
    if (keyword == "vt" && !AddUv(rest, data.UvList)) return ObjLoadError::Error_UV;
    if (keyword == "usemtl") data.ObjParts.emplace_back();
    // Keywords that are not handled here, comments among them, pass without an error.
    return keyword == "f" ? GetTriangleList(rest, data) : ObjLoadError::None;
}

template <class T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
    list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

ObjMeshData ParseMeshData(std::string_view text) {
    ObjMeshData data;
    for (const std::string_view line : SplitLines(text)) {
        const std::vector<std::string_view> pieces = SplitNonEmpty(TrimWhitespace(line), " ");
        if (!pieces.empty()) data.error = ReadStatement(pieces.front(), Pieces(pieces).subspan(1), data);
        if (data.error != ObjLoadError::None) {
            LogService::LogWarning("Cannot read this line of an OBJ file: {0}", line);
            // What was read before the bad line stays in the result, next to the error.
            break;
        }
    }
    return data;
}

std::optional<ObjMeshData> LoadMeshData(const std::filesystem::path& path) {
    const std::optional<std::string> text = ReadTextFile(path);
    if (!text) throw DecodeError(fmt::format("Cannot read {}", path.string()));
    return text->empty() ? std::nullopt : std::optional(ParseMeshData(*text));
}

render::MeshPtr DeserializeMesh(const ObjMeshData& data) {
    // A part's channel counts only with one entry per corner, as a mesh of that part alone would take it. Combined, a
    // part without texture coordinates gets zeros beside the others' own; normals stay only where every part has
    // them, since zeros would light nothing, and the mesh is otherwise one without normals, as a file without any.
    const auto fits = [](const auto& channel, const ObjPartData& part) {
        // A part without faces fits with zero entries, so a usemtl that no face follows does not
        // cost the others their normals.
        return channel.size() == part.Vertexs.size();
    };
    const bool anyUvs = std::ranges::any_of(
        data.ObjParts, [&](const ObjPartData& part) { return !part.UVs.empty() && fits(part.UVs, part); });
    const bool allNormals =
        std::ranges::all_of(data.ObjParts, [&](const ObjPartData& part) { return fits(part.Normals, part); });
    render::Geometry geometry;
    std::vector<uint32_t>& triangles = geometry.subMeshes.emplace_back();
    for (const ObjPartData& part : data.ObjParts) {
        // Indices count from the start of their own part. After a part of 4 corners, index 0 of
        // the next one becomes 4.
        const auto first = static_cast<uint32_t>(geometry.positions.size());
        for (const uint32_t index : part.Triangles) triangles.push_back(first + index);
        Append(geometry.positions, part.Vertexs);
        if (allNormals) Append(geometry.normals, part.Normals);
        if (anyUvs) {
            if (fits(part.UVs, part)) {
                Append(geometry.uvs, part.UVs);
            } else {
                // The positions of this part are already in, so this adds one zero for each of its
                // corners: 4 entries grow to 7 for a part of 3 corners.
                geometry.uvs.resize(geometry.positions.size());
            }
        }
    }
    return std::make_shared<render::Mesh>(std::move(geometry));
}

void SetMeshPivotCenter(render::Mesh& mesh) {
    const Vector3 center = mesh.GetBounds().center;
    if (Approximately(center, Vector3{})) return;
    render::Geometry geometry = mesh.GetGeometry();
    for (Vector3& position : geometry.positions) position -= center;
    mesh.SetGeometry(std::move(geometry));
}

ObjData LoadObjToMesh(const std::filesystem::path& path) {
    ObjData result{nullptr, LoadMeshData(path)};
    if (result.meshData && result.meshData->error == ObjLoadError::None) {
        result.mesh = DeserializeMesh(*result.meshData);
        SetMeshPivotCenter(*result.mesh);
    }
    return result;
}

}  // namespace qv::ObjFileLoader
