/*
 * Stores a subtree of nodes with their meshes and builds it again. Nodes become a flat list in
 * which a parent is named by its index, and the meshes follow as pairs of node index and mesh
 * record. Loading has two stages: the stored list is decoded and checked in full, and then Build
 * creates and links the nodes, so a DecodeError leaves the scene as it was. ReadGameObject and
 * WriteGameObject handle the node list alone, for records that continue differently after it.
 */
#include "resources/formats/game_object_record.h"

#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/mesh_record.h"

namespace qv {
namespace {

// Stands for the missing parent of the root, and for the node index of a renderer that has no
// mesh.
constexpr int16_t kNoNode = -1;
// An empty name of 1 byte, a parent index of 2, a position of 12, a rotation of 16 and a scale of
// 12.
constexpr size_t kSmallestNodeSize = 43;
/// The scene walks its trees by recursion.
constexpr int kMaxDepth = 512;

struct StoredNode {
    std::string name;
    int16_t parent = kNoNode;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    render::MeshPtr mesh;
};

// False for -1 as well as for an index past the end, so Build leaves a node with either kind of
// parent unattached.
bool IsIndexOf(int16_t index, const std::vector<StoredNode>& nodes) {
    return index >= 0 && static_cast<size_t>(index) < nodes.size();
}

// Follows the parents up from each node and counts them. 512 ancestors pass and the 513th throws.
// A loop needs no detection of its own: a node that names itself as parent simply counts up to the
// limit.
void CheckDepth(const std::vector<StoredNode>& nodes) {
    for (const StoredNode& node : nodes) {
        int depth = 0;
        for (int16_t above = node.parent; IsIndexOf(above, nodes); above = nodes[above].parent) {
            if (++depth > kMaxDepth) throw DecodeError("the stored nodes form a loop or are nested too deeply");
        }
    }
}

std::vector<StoredNode> ReadNodes(BinaryReaderEx& reader) {
    std::vector<StoredNode> nodes(reader.ReadCount<int32_t>(kSmallestNodeSize));
    for (StoredNode& node : nodes) {
        node = {reader.ReadString(),       reader.Read<int16_t>(), reader.Read<Vector3>(),
                reader.Read<Quaternion>(), reader.Read<Vector3>(), nullptr};
    }
    // Must come before Build, which links the nodes without looking for loops.
    CheckDepth(nodes);
    return nodes;
}

std::vector<StoredNode> ReadNodesAndMeshes(BinaryReaderEx& reader) {
    std::vector<StoredNode> nodes = ReadNodes(reader);
    for (size_t left = reader.ReadCount<int32_t>(sizeof(int16_t)); left > 0; --left) {
        const auto index = reader.Read<int16_t>();
        // No mesh record follows a negative index, so nothing more may be read for this entry.
        if (index < 0) continue;
        if (!IsIndexOf(index, nodes)) throw DecodeError(fmt::format("a mesh belongs to the missing node {}", index));
        // If two entries name the same node, the later mesh replaces the earlier one.
        nodes[index].mesh = ReadMesh(reader);
    }
    return nodes;
}

void Show(Node& node, render::MeshPtr mesh) {
    auto& renderer = node.GetOrAddComponent<render::MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.SetMaterial(StandardMaterial());
}

Node& MakeNode(const StoredNode& stored) {
    Node& node = Node::Create(stored.name);
    node.SetLocalPositionAndRotation(stored.position, stored.rotation);
    node.SetLocalScale(stored.scale);
    return node;
}

/// The nodes in stored order; the first is `target` where one is given.
std::vector<Node*> Build(const std::vector<StoredNode>& stored, Node* target) {
    std::vector<Node*> nodes;
    // All nodes are made before the first is linked, because a parent may be stored after its
    // child. The target takes the place of node 0, whose stored name and pose are then ignored.
    for (const StoredNode& each : stored) nodes.push_back(nodes.empty() && target ? target : &MakeNode(each));
    for (size_t i = 0; i < stored.size(); ++i) {
        // The stored poses are relative to the parent, so linking must keep the local values.
        if (IsIndexOf(stored[i].parent, stored)) nodes[i]->SetParent(nodes[stored[i].parent], Keep::Local);
        if (stored[i].mesh) Show(*nodes[i], stored[i].mesh);
    }
    return nodes;
}

bool Export(ByteView blob, const std::filesystem::path& file) {
    if (!WriteFileAtomically(file, blob)) return false;
    LogService::Log("Export Mesh {0} OK!", file.string());
    return true;
}

}  // namespace

std::unordered_map<const Node*, int16_t> WriteGameObject(BinaryWriterEx& writer, Node& root) {
    std::vector<const Node*> nodes;
    std::unordered_map<const Node*, int16_t> indexOf;
    root.ForEachInSubtree([&](const Node& node) {
        // Checked before the node is added: with 32,768 nodes in the list the highest index is
        // 32,767, and one more would not fit an int16_t. Nothing has been written yet when this
        // throws.
        if (nodes.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
            throw std::length_error("too many nodes for a stored hierarchy");
        }
        indexOf[&node] = static_cast<int16_t>(nodes.size());
        nodes.push_back(&node);
    });
    writer.WriteCount<int32_t>(nodes.size());
    for (const Node* node : nodes) {
        writer.WriteString(node->Name());
        // The root gets -1 even if it has a parent in the scene, since that parent is not in the
        // list. Both arms are int16_t, so Write stores the two bytes that ReadNodes expects.
        writer.Write(node == &root ? kNoNode : indexOf.at(node->Parent()));
        writer.Write(node->LocalPosition());
        writer.Write(node->LocalRotation());
        writer.Write(node->LocalScale());
    }
    return indexOf;
}

ReadHierarchy ReadGameObject(BinaryReaderEx& reader, Node* root) {
    const std::vector<StoredNode> stored = ReadNodes(reader);
    const std::vector<Node*> nodes = Build(stored, root);
    // An empty list gives back the caller's root, which may be null.
    ReadHierarchy hierarchy{nodes.empty() ? root : nodes.front(), {}};
    for (size_t i = 0; i < nodes.size(); ++i) {
        hierarchy.nodes.push_back({static_cast<int16_t>(i), stored[i].name, stored[i].parent, nodes[i]});
    }
    return hierarchy;
}

Bytes MakeGameObjectBlob(Node& root) {
    BinaryWriterEx writer = StartBlob(EAssetType::GameObject);
    const std::unordered_map<const Node*, int16_t> indexOf = WriteGameObject(writer, root);
    const auto writeIndex = [&](const Node* node) { writer.Write(node ? indexOf.at(node) : kNoNode); };

    // WriteGameObject has given indices to the nodes. Inactive ones are included here too, so that
    // their meshes are stored.
    const auto renderers = root.GetComponentsInChildren<render::MeshRenderer>(Inactive::Include);
    writer.WriteCount<int32_t>(renderers.size());
    for (const render::MeshRenderer* renderer : renderers) {
        // A renderer without a mesh is still part of the count, so it needs an entry: a lone -1,
        // which ReadNodesAndMeshes skips.
        writeIndex(renderer->mesh ? &renderer->GetNode() : nullptr);
        if (renderer->mesh) WriteMesh(writer, *renderer->mesh);
    }
    return writer.Take();
}

Node* LoadQVGOData(ByteView blob, Node* target) {
    BinaryReaderEx reader(blob);
    const std::optional<EAssetType> type = ReadBlobType(reader);
    if (type == EAssetType::GameObject) {
        const std::vector<Node*> nodes = Build(ReadNodesAndMeshes(reader), target);
        return nodes.empty() ? target : nodes.front();
    }
    if (type != EAssetType::Mesh) return nullptr;

    // Read before a node is created or the target is touched, so a failure here changes nothing.
    render::MeshPtr mesh = ReadMesh(reader);
    Node& node = target ? *target : Node::Create();
    Show(node, std::move(mesh));
    return &node;
}

bool ConvertToQV(Node& node, EAssetType type, const std::filesystem::path& file) {
    if (type == EAssetType::GameObject) return Export(MakeGameObjectBlob(node), file);
    const auto* renderer = node.GetComponent<render::MeshRenderer>();
    // Types other than GameObject and Mesh end up here and give false, as does a node without a
    // renderer or mesh.
    return type == EAssetType::Mesh && renderer && renderer->mesh && ConvertToQV(*renderer->mesh, file);
}

bool ConvertToQV(const render::Mesh& mesh, const std::filesystem::path& file) {
    return Export(MakeMeshBlob(mesh), file);
}

render::MaterialPtr StandardMaterial() {
    // Built on the first call; later calls return the same pointer.
    static const render::MaterialPtr material = [] {
        auto matte = std::make_shared<render::Material>(render::kLitShader);
        for (const char* name :
             {"_SpecularHighlights", "_GlossyReflections", "_SmoothnessTextureChannel", "_Glossiness"}) {
            matte->SetFloat(name, 0);
        }
        return matte;
    }();
    return material;
}

}  // namespace qv
