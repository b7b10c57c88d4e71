/*
 * Writes the skeleton twice from the same bone and part data: as a tree of nodes stored as a
 * template, and as a JSON table of each bone's resting pose. Because both take positions and
 * rotations from the same calls, they agree with each other.
 */
#include <map>
#include <nlohmann/json.hpp>

#include "asset_builder/figure/anatomy.h"
#include "asset_builder/figure/figure.h"
#include "engine/scene/node.h"
#include "resources/formats/game_object_record.h"

namespace qv::assets::figure {
namespace {

using Json = nlohmann::ordered_json;

Node& AddNode(Node& parent, std::string_view name, Vector3 position = {}, Quaternion rotation = {}) {
    Node& node = Node::Create(std::string(name), &parent);
    node.SetLocalPositionAndRotation(position, rotation);
    return node;
}

// Bones must be listed with parents before children, since `at` throws for a parent that has no
// node yet. The null key stands for the inner skeleton node, so a bone without a parent needs no
// special case.
Bytes MakeSkeletonBlob() {
    Node& top = Node::Create(std::string(kSkeletonName));
    std::map<const Bone*, Node*> nodes{{nullptr, &AddNode(top, kSkeletonName)}};
    for (const Bone& bone : Bones()) {
        nodes[&bone] = &AddNode(*nodes.at(bone.parent), bone.name, bone.LocalPosition(), bone.LocalRotation());
    }
    for (const Part& part : Parts()) {
        Node& slot = AddNode(*nodes.at(part.bone), part.SlotName(), {}, part.SlotLocalRotation());
        for (const Point& point : part.points) AddNode(slot, point.name, point.position);
    }
    AddNode(top, "PhysAnim");
    AddNode(AddNode(top, "Reactions"), "PhysAnimReactionAvatar");

    // The blob has to be taken while the tree still exists; the nodes serve no purpose after that.
    Bytes blob = MakeGameObjectBlob(top);
    top.DestroyImmediate();
    return blob;
}

Json ToJson(Vector3 v) {
    return {{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

Json ToJson(Quaternion q) {
    return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
}

std::string MakePoseTable() {
    Json infos;
    for (const Bone& bone : Bones()) {
        // A bone that carries no part still gets an entry, with the default slot rotation. The
        // slot position is zero because the slots in the tree sit on their bones too.
        const Part* part = PartOn(&bone);
        infos.push_back({{"boneName", bone.name},
                         {"localPosition", ToJson(bone.LocalPosition())},
                         {"localRotation", ToJson(bone.LocalRotation())},
                         {"slotLocalPosition", ToJson(Vector3{})},
                         {"slotLocalRotation", ToJson(part ? part->SlotLocalRotation() : Quaternion{})}});
    }
    return Json{{"infos", infos}}.dump();
}

}  // namespace

void WriteSkeleton(const ContentWriter& content) {
    content.WriteNodeTemplate(kSkeletonName, MakeSkeletonBlob());
    // Recorded motions are taken to start from the T-pose too.
    const std::string pose = MakePoseTable();
    content.WriteFile("builtin/Text/basicTposInfo.txt", AsBytes(pose));
    content.WriteFile("builtin/Text/boneCompareInfo.txt", AsBytes(pose));
}

}  // namespace qv::assets::figure
