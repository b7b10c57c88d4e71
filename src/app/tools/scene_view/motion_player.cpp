/*
 * Turns a motion file into a clip and plays it through an animator on the node where the clip's
 * bones begin. Both load methods go through Play, which builds the new clip before it gives up the
 * previous animator, so a bad file leaves the current motion alone. The animator is either
 * borrowed, with its former graph kept in lentGraph_, or added by the tool, and LetGoOfAnimator
 * undoes whichever applies.
 */
#include "app/tools/scene_view/motion_player.h"

#include <deque>

#include "app/tools/scene_view/motion_export.h"
#include "characters/appearance/motion/motion_file_reader.h"
#include "core/runtime/log_service.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip.h"
#include "engine/animation/graph.h"
#include "engine/io/files.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

/// The name under which the motion plays.
constexpr const char* kPlayName = "Play";

/// The first node, breadth first from `top`, below which the clip's first bone lies; `top` when none is.
Node& BonesOf(Node& top, const anim::Clip& clip) {
    if (clip.Tracks().empty()) return top;
    // Only the first track's path is tried: for "Hips/Spine", the node chosen is the first from
    // which Find resolves that whole path.
    const std::string& path = clip.Tracks().front().path;
    std::deque<Node*> waiting{&top};
    while (!waiting.empty()) {
        Node* node = waiting.front();
        waiting.pop_front();
        if (node->Find(path)) return *node;
        for (Node* child : node->Children()) waiting.push_back(child);
    }
    return top;
}

}  // namespace

// Defined here, where anim::Graph is complete, because destroying graph_ needs the full type.
Test::Test() = default;
Test::~Test() = default;

bool Test::LoadAsAnimation() {
    return Play(true);
}

bool Test::LoadAsAnimator() {
    return Play(false);
}

bool Test::ExportQV(const std::filesystem::path& filePath) {
    return MotionExport::ExportQV(filePath);
}

bool Test::ExportAnimationFile(const std::filesystem::path& filePath, bool legacy) {
    return MotionExport::ExportAnimationFile(filePath, legacy);
}

bool Test::Play(bool looping) {
    const std::optional<Bytes> motion = ReadFile(bujiagu_file_path);
    BPPReader reader;
    std::shared_ptr<anim::Clip> built = motion && reader.LoadBppBin(*motion) ? reader.CreateTposeAnim_BPP() : nullptr;
    if (!built) {
        LogService::LogError("{0} is no motion that can be played", bujiagu_file_path);
        return false;
    }
    built->name = kPlayName;
    clip = std::move(built);
    // Must run before graph_ is replaced, since it compares the animator's graph with the old one.
    LetGoOfAnimator();
    Node& bones = BonesOf(GetNode(), *clip);
    // An animator takes the bones that lie below its node when it is added, so the tool's own is made for each play.
    if (auto* there = bones.GetComponent<anim::Animator>()) {
        // Set even when the animator had no graph: an engaged optional is what marks the animator
        // as borrowed.
        lentGraph_ = Handle<anim::Graph>(there->GetGraph());
        animator_ = *there;
    } else {
        animator_ = bones.AddComponent<anim::Animator>();
    }
    graph_ = std::make_unique<anim::Graph>();
    anim::Playback& playback = graph_->Mixer(0).Add(clip);
    playback.looping = looping;
    animator_->SetGraph(graph_.get());
    LogService::Log("The motion {0} plays on {1}{2}", bujiagu_file_path, bones.Name(), looping ? ", looping" : "");
    return true;
}

void Test::LetGoOfAnimator() {
    anim::Animator* shown = animator_.Get();
    animator_ = {};
    if (!shown) return;
    if (lentGraph_) {
        // A graph that someone else has set in the meantime stays in place.
        if (shown->GetGraph() == graph_.get()) shown->SetGraph(lentGraph_->Get());
        lentGraph_.reset();
    } else {
        // Removed at once, so that the search in Play cannot take the tool's own animator for a
        // borrowed one.
        shown->DestroyImmediate();
    }
}

void Test::Start() {
    if (!jiagu_file_path.empty()) ExportQV(jiagu_file_path);
}

void Test::OnDestroy() {
    LetGoOfAnimator();
}

}  // namespace qv
