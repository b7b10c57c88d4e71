#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/animation/graph.h"
#include "engine/scene/component.h"
#include "engine/scene/pose_batch.h"

namespace qv::anim {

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
    /// What the last pose told the watchers of the bones. A late update that moves the same bones again, such as the
    /// retargeting, passes it to its batch, which then tells nothing that the pose has already told.
    PoseBatchRecord& LastPose() { return lastPose_; }

    /// Declares a float parameter with its value before anything sets it. Declaring it again resets it.
    void AddParameter(const std::string& name, float value = 0);
    /// False, and nothing changes, for a parameter that it does not have or a value that is not finite.
    bool SetFloat(std::string_view name, float value);
    /// Empty for a parameter that it does not have.
    std::optional<float> GetFloat(std::string_view name) const;

private:
    struct Bone {
        Handle<Node> node;
        LocalPose rest;
        LocalPose pose;
    };

    /// The tracks of a clip that move bones, and the playhead that samples them.
    struct Binding {
        std::weak_ptr<const Clip> clip;
        /// The bone that each track at its place in the playhead moves.
        std::vector<Bone*> bones;
        Playhead playhead;
        bool blended = false;  ///< By the last pose.
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override { eachFrame_.Disconnect(); }
    void CloneOnto(Node& copy) const override;

    void CollectBones(Node& parent, const std::string& prefix);
    Binding& Bind(const ClipPtr& clip);
    /// Asks for what the pose is likely to read as the last one did, so that it arrives together.
    void Prefetch();
    void Blend(const ClipPtr& clip, float time, float weight);

    BoneFilter isBone_;
    Handle<Graph> graph_;
    std::vector<Bone> bones_;
    std::unordered_map<std::string, size_t> boneByPath_;
    std::vector<Binding> bindings_;
    PoseBatchRecord lastPose_;
    /// The walk of the skeleton that the last pose made, which the next follows while it writes the same bones.
    PoseBatchWalk walk_;
    Subscription eachFrame_;
    std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace qv::anim
