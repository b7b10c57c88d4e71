/*
 * Samples every motion at even steps and stores it as an animation clip. MakeClip asks AddCurves
 * for the root's position and for the rotation of each bone with a part; AddCurves splits the
 * sampled values into one series per component, and MakeKeys turns each series into keys with
 * slopes.
 */
#include <fmt/core.h>

#include "asset_builder/figure/figure.h"
#include "asset_builder/figure/motions.h"
#include "resources/formats/clip_record.h"

namespace qv::assets::figure {
namespace {

constexpr int kSegments = 24;
constexpr std::string_view kAxes = "xyzw";

/// `values` are evenly spaced over the motion, and the curve runs smoothly through them.
std::vector<ClipRecord::Key> MakeKeys(const Motion& motion, const std::vector<float>& values) {
    const float step = motion.seconds / kSegments;
    std::vector<ClipRecord::Key> keys;
    for (int i = 0; i <= kSegments; ++i) {
        // `values` holds kSegments + 1 samples. In a loop the last sample repeats the first, so
        // the neighbour before sample 0 is sample 23 and the one after sample 24 is sample 1. Both
        // ends then get the same slope and the seam does not show. Otherwise an end stands in for
        // its own missing neighbour.
        const float before = values[i > 0 ? i - 1 : motion.loops ? kSegments - 1 : 0];
        const float after = values[i < kSegments ? i + 1 : motion.loops ? 1 : kSegments];
        const float slope = (after - before) / (2 * step);
        keys.push_back({{i * step, values[i], slope, slope}});
    }
    return keys;
}

/// `valueOf` gives the components of the property in a pose.
template <class ValueOf>
void AddCurves(ClipRecord& clip, const Motion& motion, const Bone& bone, std::string_view property, ValueOf valueOf) {
    std::vector<std::vector<float>> components;
    for (int i = 0; i <= kSegments; ++i) {
        // The cast keeps this from being an integer division, which would give 0 for all samples
        // but the last.
        const auto value = valueOf(motion.poseAt(static_cast<float>(i) / kSegments));
        components.resize(value.size());
        for (size_t axis = 0; axis < value.size(); ++axis) components[axis].push_back(value[axis]);
    }
    for (size_t axis = 0; axis < components.size(); ++axis) {
        clip.curves.push_back(
            {fmt::format("{}.{}", property, kAxes[axis]), bone.Path(), MakeKeys(motion, components[axis])});
    }
}

/// Every clip moves every bone that carries a part, so that it covers whatever plays beneath it.
ClipRecord MakeClip(const Motion& motion) {
    ClipRecord clip{.name = std::string(motion.name),
                    .wrapMode = motion.loops ? WrapMode::Loop : WrapMode::ClampForever,
                    .length = motion.seconds};
    // Parents come first, so this is the root. Its position carries the whole figure; the other
    // bones are only turned.
    const Bone& root = Bones().front();
    AddCurves(clip, motion, root, "m_LocalPosition", [&](const Pose& pose) {
        const Vector3 position = root.position + pose.shift;
        return std::array{position.x, position.y, position.z};
    });
    for (const Bone& bone : Bones()) {
        if (!PartOn(&bone)) continue;
        AddCurves(clip, motion, bone, "m_LocalRotation", [&](const Pose& pose) {
            // A limb that the pose does not mention still gets its standing rotation here, and so
            // a curve.
            const Quaternion rotation = PosedLocalRotation(bone, pose);
            return std::array{rotation.x, rotation.y, rotation.z, rotation.w};
        });
    }
    return clip;
}

}  // namespace

void WriteClips(const ContentWriter& content) {
    for (const Motion& motion : Motions()) {
        content.WriteAsset(fmt::format("QVAnimation/{}", motion.name), MakeClipBlob(MakeClip(motion)));
    }
}

}  // namespace qv::assets::figure
