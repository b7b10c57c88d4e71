#include "engine/animation/animator.h"

#include <cmath>

#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/scene/pose_batch.h"

namespace qv::anim {
namespace {

LocalPose Mix(const LocalPose& under, const LocalPose& over, float weight) {
    return {Vector3::Lerp(under.position, over.position, weight),
            Quaternion::Slerp(under.rotation, over.rotation, weight), Vector3::Lerp(under.scale, over.scale, weight)};
}

}  // namespace

void Animator::OnCreate() {
    CollectBones(GetNode(), "");
}

void Animator::OnEnable() {
    eachFrame_ = FrameLoop::On(Phase::Animation).Connect([this] {
        if (graph_) {
            graph_->AdvanceToThisFrame();
        }
        WritePose();
    });
}

void Animator::CloneOnto(Node& copy) const {
    Animator& animator = copy.AddComponent<Animator>(isBone_);
    animator.parameters_ = parameters_;
    animator.SetEnabled(IsEnabled());
}

void Animator::AddParameter(const std::string& name, float value) {
    parameters_[name] = value;
}

bool Animator::SetFloat(std::string_view name, float value) {
    const auto found = parameters_.find(name);
    if (found == parameters_.end() || !std::isfinite(value)) {
        return false;
    }
    found->second = value;
    return true;
}

std::optional<float> Animator::GetFloat(std::string_view name) const {
    const auto found = parameters_.find(name);
    return found == parameters_.end() ? std::nullopt : std::optional(found->second);
}

void Animator::CollectBones(Node& parent, const std::string& prefix) {
    for (Node* child : parent.Children()) {
        const std::string path = prefix + child->Name();
        if (!isBone_ || isBone_(*child)) {
            boneByPath_.emplace(path, bones_.size());
            bones_.push_back({child, {child->LocalPosition(), child->LocalRotation(), child->LocalScale()}, {}});
        }
        CollectBones(*child, path + '/');
    }
}

Animator::Binding& Animator::Bind(const ClipPtr& clip) {
    for (Binding& binding : bindings_) {
        if (binding.clip.lock() == clip) {
            return binding;
        }
    }
    std::erase_if(bindings_, [](const Binding& binding) { return binding.clip.expired(); });
    // Bound aside and listed only once whole: a bone without its track would be sampled past the playhead's end.
    Binding bound{.clip = clip};
    for (const Track& track : clip->Tracks()) {
        if (const auto found = boneByPath_.find(track.path); found != boneByPath_.end()) {
            bound.bones.push_back(&bones_[found->second]);
            bound.playhead.Add(track);
        }
    }
    return bindings_.emplace_back(std::move(bound));
}

void Animator::Blend(const ClipPtr& clip, float time, float weight) {
    if (!clip || !(weight > 0)) {
        return;
    }
    Binding& binding = Bind(clip);
    binding.blended = true;
    for (uint32_t place = 0; place < binding.bones.size(); ++place) {
        Bone& bone = *binding.bones[place];
        const LocalPose sampled = binding.playhead.Sample(place, time, bone.pose);
        bone.pose = weight >= 1 ? sampled : Mix(bone.pose, sampled, weight);
    }
}

void Animator::Prefetch() {
    // After the sleep between frames what the pose reads is cold, and read one pointer after another: a playhead's
    // entries and then their keys, a bone and then its node. Asked for at once, those lines arrive together while the
    // curves are sampled.
    for (const Bone& bone : bones_) {
        if (const Node* node = bone.node.Get()) PoseBatch::Prefetch(*node);
    }
    for (Binding& binding : bindings_) {
        // A clip that has gone since took its keys with it.
        if (std::exchange(binding.blended, false) && !binding.clip.expired()) binding.playhead.Prefetch();
    }
}

void Animator::WritePose() {
    Prefetch();
    for (Bone& bone : bones_) {
        bone.pose = bone.rest;
    }
    if (graph_) {
        for (const LayerMixer& mixer : graph_->Mixers()) {
            for (const Playback& playback : mixer.Playbacks()) {
                Blend(playback.clip, playback.ClipTime(), playback.weight);
            }
        }
    }
    // Every bone's write walked the whole subtree below it again, down to the colliders at the ends of its chain;
    // the batch walks the skeleton once, and in a frame that moves the same bones, follows the last frame's walk.
    PoseBatch batch(GetNode(), &lastPose_, &walk_);
    for (const Bone& bone : bones_) {
        if (Node* node = bone.node.Get()) {
            batch.SetLocalPositionAndRotation(*node, bone.pose.position, bone.pose.rotation);
            batch.SetLocalScale(*node, bone.pose.scale);
        }
    }
}

}  // namespace qv::anim
