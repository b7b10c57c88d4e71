#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/curve.h"
#include "engine/math/quaternion.h"

namespace qv {

class BinaryWriterEx;
namespace anim {
class Clip;
}

/// Reads a recorded motion (".bpp"): a tree of named bones with a rotation and a position per frame, and makes a clip
/// or the program's animation resource of it. One reader serves one file; both outputs may be asked of it.
class BPPReader {
public:
    /// One bone of the motion.
    struct TfmRec {
        std::string tfm_name;
        int32_t tfm_id = -1;            ///< Its place in the file.
        int32_t parent_id = -1;         ///< Outside the bone list for a bone without parent.
        int32_t twist_pid = -1;         ///< Set from the file's twist pairs; kept, not used.
        int32_t bip_id = -1;            ///< Its id in the biped skeleton; 0 and 19 mark the root.
        bool need_record_anim = false;  ///< It moves: more than one rotation or position.
        std::vector<Vector3> pos_list;  ///< One per frame, or one for the whole motion.
        std::vector<Quaternion> rot_list;
        Vector3 local_scale = Vector3::One();  ///< Stored, and used by neither output.
    };

    /// The most frames that a motion may have: each becomes a key, and a resource counts keys in 16 bits.
    static constexpr int32_t kMaxFrames = 32767;
    /// The most rotations and positions that a motion may hold once its key lists are expanded.
    static constexpr size_t kMaxValues = size_t{1} << 22;
    /// The most poses that its outputs may key: frames times the bones that move. Twenty moving bones fill it in about
    /// a minute at 30 frames a second; the conversion runs on the main thread, which it must not hold up.
    static constexpr size_t kMaxKeyedPoses = size_t{1} << 15;
    /// The most bones that a motion may name. A full figure with fingers has well under two hundred.
    static constexpr size_t kMaxBones = 1024;
    /// The most bytes that the paths of all its bones may add up to: each curve of the clip repeats its bone's path, so
    /// a deep chain of bones would otherwise write a resource that grows with the square of its depth.
    static constexpr size_t kMaxPathBytes = size_t{1} << 18;

    std::vector<TfmRec> view_tfm_records;
    int32_t bpp_frame_cnt = 0;  ///< The longest expanded list over all bones.
    float bpp_bin_fps = 30;     ///< Frames per second.
    /// The rotation curves of each bone after the sign-continuity pass, left here by WriteBw.
    std::vector<Curve> curve_rot_x_arr_get, curve_rot_y_arr_get, curve_rot_z_arr_get, curve_rot_w_arr_get;

    /// Parses a whole file. False, with a logged line and no bones, when the file is not a motion, is cut short, or
    /// has counts, links or frame ids that no motion can have.
    bool LoadBppBin(ByteView bytes);
    /// Forgets the bones.
    void ClearAll();

    /// The bone's rotation and position at `frame`; a shorter list repeats from its start.
    Quaternion GetLocalRot(int32_t frame, int32_t bone) const;
    Vector3 GetLocalPos(int32_t frame, int32_t bone) const;

    /// There is a reader with bones and frames.
    static bool IsValid(const BPPReader* reader);

    /// A clip named "tp.bpp" that moves the bones' nodes; null, with a warning, when the motion is not valid.
    std::shared_ptr<anim::Clip> CreateTposeAnim_BPP() const;
    /// Appends the body of an animation resource, relative to the reference pose of recorded motions. The caller has
    /// written the asset type before it.
    void WriteBw(BinaryWriterEx& writer);

    /// The topmost ancestor of `bone`.
    int32_t GetRoot(int32_t bone) const;
    /// The names from the topmost ancestor down to `bone`, joined by "/".
    std::string GetNamePath(int32_t bone) const;

private:
    bool HasBone(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(view_tfm_records.size()); }
    /// Each bone's path below the root; empty for bone 0 and for bones outside the root's tree.
    std::vector<std::string> BonePaths() const;
    /// Called with each frame's time, and whether it is the first, until the last; returns the time after it.
    template <class Visit>
    float ForEachFrame(Visit visit) const;
};

/// Ships a motion file as the program's animation resource: the whole file, asset type included. Empty, with a
/// logged line, when the motion cannot be read.
Bytes ConvertMotionToResource(ByteView motion);

}  // namespace qv
