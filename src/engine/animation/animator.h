#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/animation/graph.h"
#include "engine/scene/component.h"

namespace qv::anim {

/// Clips spread along one float parameter of an animator. Where the parameter lies between two thresholds the clips on
/// either side are mixed by how near it is to each; beyond the ends the end clip plays alone. The clips keep in step,
/// each as far through its own length, and go round at the pace of the two mixed by the same shares.
struct BlendTree {
    struct Motion {
        ClipPtr clip;
        float threshold = 0;
    };

    std::string parameter;
    /// Names a parameter that scales how fast the clips play while it is above 0; at 0 or below, or when empty, they
    /// play at their own pace.
    std::string rate;
    /// In rising order of threshold. A motion whose clip is still missing is passed over.
    std::vector<Motion> motions;
};

/// Poses the bones below its node in `Phase::Animation`. It rewrites every bone in every frame, from the rest pose if
/// no clip moves it, so that late updates may add to the pose without their changes piling up. Its own node is never
/// moved.
class Animator final : public Component {
public:
    using BoneFilter = std::function<bool(const Node&)>;

    /// The bones are the nodes that lie below its node when it is added and that pass the filter, if there is one.
    /// How they stand then is the rest pose.
    explicit Animator(BoneFilter isBone = {}) : isBone_(std::move(isBone)) {}

    Graph* GetGraph() const { return graph_.Get(); }
    void SetGraph(Graph* graph) { graph_ = graph; }

    /// Writes the pose now, without advancing time.
    void WritePose();

    /// Declares a float parameter with its value before anything sets it. Declaring it again resets it.
    void AddParameter(const std::string& name, float value = 0);
    /// False, and nothing changes, for a parameter that it does not have or a value that is not finite.
    bool SetFloat(std::string_view name, float value);
    /// Empty for a parameter that it does not have.
    std::optional<float> GetFloat(std::string_view name) const;

    /// Plays beneath the graph, so that any clip of the graph covers it where it has full weight.
    void SetBlendTree(BlendTree tree) { tree_ = std::move(tree); }
    BlendTree& GetBlendTree() { return tree_; }
    /// How far the blend tree is through its cycle, from 0 to 1.
    float BlendPhase() const { return treePhase_; }

private:
    struct Bone {
        Handle<Node> node;
        LocalPose rest;
        LocalPose pose;
    };

    /// The bone that each track of a clip moves.
    struct Binding {
        std::weak_ptr<const Clip> clip;
        std::vector<std::pair<const Track*, Bone*>> links;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override { eachFrame_.Disconnect(); }
    void CloneOnto(Node& copy) const override;

    void CollectBones(Node& parent, const std::string& prefix);
    const Binding& Bind(const ClipPtr& clip);
    void Blend(const ClipPtr& clip, float time, float weight);
    /// The two motions that the tree mixes now, the second with its weight; either may be null.
    std::pair<const BlendTree::Motion*, std::pair<const BlendTree::Motion*, float>> TreeMix() const;
    void AdvanceTree();
    void BlendTreePose();

    BoneFilter isBone_;
    Handle<Graph> graph_;
    std::vector<Bone> bones_;
    std::unordered_map<std::string, size_t> boneByPath_;
    std::vector<Binding> bindings_;
    Subscription eachFrame_;
    std::map<std::string, float, std::less<>> parameters_;
    BlendTree tree_;
    float treePhase_ = 0;
};

}  // namespace qv::anim
