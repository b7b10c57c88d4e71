#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace anim {
class Animator;
class Clip;
class Graph;
}  // namespace anim

/// A developer's tool on a character: plays a recorded motion (.bpp) on the character's bones, and, when it starts,
/// writes its other motion file as the program's animation resource. The motion plays from the first node, the tool's
/// own or one below it, at which the motion's bones begin; an animator that is already there is lent for the motion
/// and gets its own graph back when the tool goes.
class Test : public Behaviour {
public:
    Test();
    ~Test() override;

    /// The motion that is played.
    std::string bujiagu_file_path = "Assets/nv_bujiagu.bin";
    /// The motion that is exported when the tool starts; nothing is exported while it is empty.
    std::string jiagu_file_path = "Assets/nv_jiagu.bin";
    /// The last clip built for playing.
    std::shared_ptr<anim::Clip> clip;

    /// Plays the motion as the clip "Play", looping. False, logged, when it is no motion that can be read.
    bool LoadAsAnimation();
    /// Plays the motion once through, holding its last pose.
    bool LoadAsAnimator();
    /// Writes the motion of a file as the animation resource at the default place; false when it cannot.
    static bool ExportQV(const std::filesystem::path& filePath);
    /// Reads and builds the motion's clip to see that it can be; writes nothing and answers false.
    static bool ExportAnimationFile(const std::filesystem::path& filePath, bool legacy);

    /// The animator that shows the motion; found or made by the first play.
    anim::Animator* animator() const { return animator_.Get(); }

private:
    void Start() override;
    void OnDestroy() override;

    /// Builds the clip and plays it on the bones.
    bool Play(bool looping);
    /// Gives a lent animator its graph back, or removes the tool's own.
    void LetGoOfAnimator();

    Handle<anim::Animator> animator_;
    /// The graph of the animator while the tool has borrowed it; the animator is the tool's own when it had none.
    std::optional<Handle<anim::Graph>> lentGraph_;
    std::unique_ptr<anim::Graph> graph_;
};

}  // namespace qv
