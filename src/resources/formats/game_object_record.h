#pragma once

#include <filesystem>

#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "engine/render/asset.h"

namespace qv {

class Node;

/// A whole resource file of a node and all below it, active or not: names, local poses and meshes.
/// Throws std::length_error for more than 32,768 nodes.
Bytes MakeGameObjectBlob(Node& root);

/// Builds the nodes of a "GameObject" file, or shows the mesh of a "Mesh" file; null for any other type. `target`, if
/// given, serves as the root and keeps its name and pose. Throws DecodeError, and has then changed nothing.
Node* LoadQVGOData(ByteView blob, Node* target = nullptr);

/// Exports the node's own mesh as a "Mesh" file or its subtree as a "GameObject" file. False if nothing was written.
bool ConvertToQV(Node& node, EAssetType type, const std::filesystem::path& file);
bool ConvertToQV(const render::Mesh& mesh, const std::filesystem::path& file);

/// The plain material that those meshes are shown with.
render::MaterialPtr StandardMaterial();

}  // namespace qv
