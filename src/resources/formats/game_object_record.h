#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "engine/render/asset.h"

namespace qv {

class BinaryReaderEx;
class BinaryWriterEx;
class Node;

/// A node of a hierarchy as it is read: its place in the stored list, its parent's (-1 for the root) and the node.
struct TTransformInfo {
    int16_t id = 0;
    std::string name;
    int16_t pid = -1;
    Node* tr = nullptr;
};

/// Writes the node count and each node below and with `root`, depth first and in sibling order: name, parent index,
/// local position, rotation and scale. Gives each node's index. Throws std::length_error for more than 32,768 nodes.
std::unordered_map<const Node*, int16_t> WriteGameObject(BinaryWriterEx& writer, Node& root);

struct ReadHierarchy {
    /// Null for a list without nodes and no `root`.
    Node* root = nullptr;
    std::vector<TTransformInfo> nodes;
};
/// Reads what WriteGameObject wrote and makes the nodes; `root`, if given, is node 0 and keeps its own name and pose.
/// Throws DecodeError, and has then made nothing.
ReadHierarchy ReadGameObject(BinaryReaderEx& reader, Node* root = nullptr);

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
