#include <fmt/core.h>

#include <cmath>
#include <map>

#include "asset_builder/figure/figure.h"
#include "asset_builder/figure/motions.h"
#include "resources/formats/binary_writer.h"

namespace qv::assets::figure {
namespace {

constexpr int32_t kMotionMagic = 0x20199BA1;
constexpr int32_t kMotionVersion = 1;
constexpr int32_t kWithoutFrameIds = -1;
constexpr float kFramesPerSecond = 30;
/// Biped ids that the reader looks for: the hips, and the root above them.
constexpr int32_t kHipsBipId = 0, kRootBipId = 19, kOtherBipId = -1;
/// Rotation records: x, y and z times 10,000 with w left out, or the rotation that is none.
constexpr uint8_t kWithoutW = 3, kNoRotation = 7;
constexpr float kRotationScale = 10000;

void WriteRotation(BinaryWriterEx& w, Quaternion q) {
    // The reader takes the left-out w as positive, and -q is the same rotation.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    w.Write(kWithoutW);
    for (const float value : {q.x, q.y, q.z}) w.Write(static_cast<int16_t>(std::lround(value * kRotationScale)));
}

void WriteBoneHead(BinaryWriterEx& w, std::string_view name, int32_t parent, int32_t bipId) {
    w.WriteString(name);
    w.Write(parent);
    w.Write(bipId);
    w.Write(Vector3::One());
}

/// The figure in `motion`, as a motion recorder would have taken it: the node that holds the skeleton first, then
/// every bone with a rotation in each frame, and the root's position in each frame. Its paths are those of the clips.
Bytes RecordMotion(const Motion& motion) {
    // The last frame is also taken, so that the recording lasts the motion's length; a loop ends where it began.
    const int frames = static_cast<int>(std::lround(motion.seconds * kFramesPerSecond)) + 1;
    std::vector<Pose> poses;
    for (int frame = 0; frame < frames; ++frame)
        poses.push_back(motion.poseAt(static_cast<float>(frame) / (frames - 1)));
    const std::vector<Bone>& bones = Bones();
    std::map<const Bone*, int32_t> indexOf{{nullptr, 0}};
    for (const Bone& bone : bones) indexOf.emplace(&bone, static_cast<int32_t>(indexOf.size()));

    BinaryWriterEx w;
    w.Write(kMotionMagic);
    w.Write(kMotionVersion);
    w.Write(kFramesPerSecond);
    w.Write(int32_t{0});
    w.Write(kWithoutFrameIds);
    w.Write(int32_t{0});  // no twist pairs
    w.Write(static_cast<int32_t>(bones.size() + 1));
    WriteBoneHead(w, kSkeletonName, -1, kOtherBipId);
    w.Write(int32_t{1});
    w.Write(kNoRotation);
    w.Write(int32_t{1});
    w.Write(Vector3{});
    for (const Bone& bone : bones) {
        const bool root = !bone.parent;
        WriteBoneHead(w, bone.name, indexOf.at(bone.parent),
                      root                     ? kRootBipId
                      : bone.limb == Limb::Hip ? kHipsBipId
                                               : kOtherBipId);
        w.Write(static_cast<int32_t>(frames));
        for (const Pose& pose : poses) WriteRotation(w, PosedLocalRotation(bone, pose));
        if (root) {
            w.Write(static_cast<int32_t>(frames));
            for (const Pose& pose : poses) w.Write(bone.position + pose.shift);
        } else {
            w.Write(int32_t{1});
            w.Write(bone.LocalPosition());
        }
    }
    return w.Take();
}

}  // namespace

void WriteRecordedMotion(const ContentWriter& content) {
    content.WriteFile(fmt::format("{}/{}.bpp", kRecordedMotionFolder, kRecordedMotion),
                      RecordMotion(MotionNamed(kRecordedMotion)));
}

}  // namespace qv::assets::figure
