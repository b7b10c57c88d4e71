/*
 * Decodes a binary motion into bones with rotation and position keys and turns them into an
 * animation clip, either in memory or as a serialized record. LoadBppBin has to succeed first, as
 * it fills the bones, frame count and rate that the rest reads. BonePaths then gives the paths to
 * which curves bind, ForEachFrame supplies the key times, and rotation curves are made continuous
 * before they are stored. Limits are checked during loading, where a DecodeError is caught, logged
 * and returned as false.
 */
#include "characters/appearance/motion/motion_file_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "characters/appearance/motion/rotation_math.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "core/runtime/log_service.h"
#include "engine/animation/clip.h"
#include "engine/base/decode_error.h"
#include "engine/io/folders.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/clip_record.h"

namespace qv {
namespace {

constexpr int32_t kMagic = 0x20199BA1;
constexpr int32_t kVersion = 1;
// This value in the header means that key lists come without frame ids; with another value, each
// key has one.
constexpr int32_t kNoFrameIds = -1;
constexpr int32_t kRootBipId = 0;
constexpr int32_t kSpareRootBipId = 19;
constexpr int kLengthDigits = 7;
constexpr const char* kClipName = "tp.bpp";

// The fewest bytes of a bone record: an empty name, two ids, the scale and two key counts.
constexpr size_t kBoneRecordSize = 1 + 4 + 4 + 12 + 4 + 4;
constexpr size_t kTwistPairSize = 8;
constexpr size_t kFrameIdSize = 2;
constexpr size_t kRotationSize = 1;
constexpr size_t kPositionSize = 12;

constexpr std::array kRotationProperties{"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z",
                                         "m_LocalRotation.w"};
constexpr std::array kPositionProperties{"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
// A clip made in memory binds the transform's own properties.
constexpr std::array kTransformRotations{"localRotation.x", "localRotation.y", "localRotation.z", "localRotation.w"};
constexpr std::array kTransformPositions{"localPosition.x", "localPosition.y", "localPosition.z"};

/// What the key lists of a motion may still grow to.
struct Budget {
    // One budget is shared by all bones of a file. It counts expanded values, because a short list
    // can stand for a long one: two keys with ids 0 and 5000 ask for 5001 values.
    size_t values = BPPReader::kMaxValues;
};

/// The length of a list of `count` values once its frame ids have been filled in.
size_t ExpandedLength(const std::vector<uint16_t>& ids, size_t count) {
    if (ids.empty() || count < 2) return count;
    size_t length = 1;
    for (size_t i = 1; i < ids.size(); ++i) length += ids[i] > ids[i - 1] ? ids[i] - ids[i - 1] : 0;
    return length;
}

Quaternion Interpolate(Quaternion from, Quaternion to, float fraction) {
    // A linear blend of two unit quaternions is shorter than one, hence the normalising.
    return EM::QuatNorm(Quaternion::Lerp(from, to, fraction));
}

Vector3 Interpolate(Vector3 from, Vector3 to, float fraction) {
    return Vector3::Lerp(from, to, fraction);
}

/// One value per frame from values at the frames that `ids` name, filling the gaps by interpolation.
template <class Value>
std::vector<Value> Expand(const std::vector<uint16_t>& ids, std::vector<Value> values, Budget& budget) {
    const size_t length = ExpandedLength(ids, values.size());
    // Checked before memory is reserved, as the length comes from the ids and not from the number
    // of bytes read.
    if (length > static_cast<size_t>(BPPReader::kMaxFrames) || length > budget.values) {
        throw DecodeError(fmt::format("its frame ids expand a key list to {} frames", length));
    }
    budget.values -= length;
    // Lists without ids already hold one value per frame, and a single value stays single:
    // GetLocalRot and GetLocalPos repeat it for later frames.
    if (ids.empty() || values.size() < 2) return values;
    std::vector<Value> expanded;
    expanded.reserve(length);
    if constexpr (std::same_as<Value, Quaternion>) {
        expanded.push_back(EM::QuatNorm(values[0]));
    } else {
        expanded.push_back(values[0]);
    }
    for (size_t i = 1; i < ids.size(); ++i) {
        // A repeated or falling id adds no frame, yet its value is still the start of the next
        // gap.
        if (ids[i] <= ids[i - 1]) continue;
        const int steps = ids[i] - ids[i - 1];
        for (int step = 1; step <= steps; ++step) {
            // Steps run from 1, because the start of the gap is already in the list. Ids 4 and 6
            // give the fractions 0.5 and 1, so the last step lands on the later key.
            expanded.push_back(Interpolate(values[i - 1], values[i], static_cast<float>(step) / steps));
        }
    }
    return expanded;
}

std::vector<uint16_t> ReadFrameIds(BinaryReaderEx& reader, size_t count, bool withIds) {
    std::vector<uint16_t> ids;
    if (!withIds || count == 0) return ids;
    ids.resize(count);
    for (uint16_t& id : ids) id = reader.Read<uint16_t>();
    return ids;
}

/// Throws unless following parents from every bone ends outside the list.
void CheckForest(const std::vector<BPPReader::TfmRec>& bones) {
    // Done marks bones whose way out is known, so that no bone is walked twice. Meeting an OnPath
    // bone means that the current walk has come back to itself: if bones 0 and 1 are each other's
    // parent, it goes 0, 1, 0 and throws.
    enum class Walk : uint8_t { Unseen, OnPath, Done };
    std::vector<Walk> state(bones.size(), Walk::Unseen);
    const auto inList = [&](int32_t index) { return index >= 0 && static_cast<size_t>(index) < bones.size(); };
    for (size_t start = 0; start < bones.size(); ++start) {
        std::vector<size_t> path;
        for (auto bone = static_cast<int32_t>(start); inList(bone) && state[bone] != Walk::Done;
             bone = bones[bone].parent_id) {
            if (state[bone] == Walk::OnPath) throw DecodeError(fmt::format("bone {} is its own ancestor", bone));
            state[bone] = Walk::OnPath;
            path.push_back(static_cast<size_t>(bone));
        }
        for (size_t bone : path) state[bone] = Walk::Done;
    }
}

/// Throws when the paths of all bones, each its ancestors' names and its own joined by slashes, would be longer in
/// total than a motion may write. The bones must form a forest.
void CheckPathBytes(const std::vector<BPPReader::TfmRec>& bones) {
    constexpr size_t kUnknown = SIZE_MAX;
    std::vector<size_t> lengths(bones.size(), kUnknown);
    const auto inList = [&](int32_t index) { return index >= 0 && static_cast<size_t>(index) < bones.size(); };
    size_t total = 0;
    std::vector<int32_t> chain;
    for (size_t start = 0; start < bones.size(); ++start) {
        chain.clear();
        for (auto bone = static_cast<int32_t>(start); inList(bone) && lengths[bone] == kUnknown;
             bone = bones[bone].parent_id) {
            chain.push_back(bone);
        }
        // Each bone's length is its parent's plus the slash and its own name; the total bounds every single one.
        for (auto bone = chain.rbegin(); bone != chain.rend(); ++bone) {
            const int32_t parent = bones[*bone].parent_id;
            // A root "ab" has length 2 and its child "cde" 2 + 1 + 3 = 6, so the two add 8 to the
            // total. The chain is walked from its top so that the parent's length is known.
            lengths[*bone] = bones[*bone].tfm_name.size() + (inList(parent) ? lengths[parent] + 1 : 0);
        }
        total += lengths[start];
        if (total > BPPReader::kMaxPathBytes) {
            throw DecodeError(fmt::format("its bone paths add up to more than {} bytes", BPPReader::kMaxPathBytes));
        }
    }
}

/// Keys at the times of the raw rotation curves, each quaternion flipped where it would turn the long way round from
/// its predecessor. Nothing when the four curves differ in length.
std::array<Curve, 4> EnsureQuaternionContinuityAndRecalculateSlope(const std::array<Curve, 4>& raw) {
    std::array<Curve, 4> continuous;
    const size_t count = raw[0].Keys().size();
    for (const Curve& curve : raw) {
        if (curve.Keys().size() != count) return continuous;
    }
    if (count == 0) return continuous;
    const auto at = [&](size_t i) {
        return Quaternion{raw[0].Keys()[i].value, raw[1].Keys()[i].value, raw[2].Keys()[i].value,
                          raw[3].Keys()[i].value};
    };
    // The first key is measured against the last as it was read, which is the key before it when a
    // clip loops.
    Quaternion reference = at(count - 1);
    for (size_t i = 0; i < count; ++i) {
        Quaternion q = at(i);
        // q and -q are the same rotation, but curves between them would pass through zero. After
        // (0, 0, 0, 1), a key (0, 0, 0, -1) is stored as (0, 0, 0, 1). The flipped value becomes
        // the next reference, so the choice of sign carries on.
        if (Quaternion::Dot(q, reference) < 0) q = {-q.x, -q.y, -q.z, -q.w};
        reference = q;
        const std::array values{q.x, q.y, q.z, q.w};
        for (size_t c = 0; c < continuous.size(); ++c) continuous[c].AddKey(raw[c].Keys()[i].time, values[c]);
    }
    return continuous;
}

ClipRecord::Track MakeTrack(std::string property, std::string path, const Curve& curve) {
    ClipRecord::Track track{std::move(property), std::move(path), {}};
    for (const CurveKey& key : curve.Keys()) track.keys.push_back({key, 0});
    return track;
}

/// The bone's pose in the reference table, by its path or else by its own name.
const BoneInfo* ReferencePose(const std::string& path) {
    const AnimRetargetUtil::BoneTable& table = AnimRetargetUtil::BoneCompareInfo();
    if (const auto found = table.find(path); found != table.end()) return &found->second;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return nullptr;
    const auto found = table.find(path.substr(slash + 1));
    return found != table.end() ? &found->second : nullptr;
}

void LogInvalid(const BPPReader& reader) {
    LogService::LogWarning(
        "Create Tpose_Anim_BPP Failed!\n\t view_tfm_records:{}\n\t bpp_frame_cnt: {}\n\t bpp_bin_fps: {}",
        reader.view_tfm_records.size(), reader.bpp_frame_cnt, reader.bpp_bin_fps);
}

}  // namespace

void BPPReader::ClearAll() {
    view_tfm_records = {};
    bpp_frame_cnt = 0;
}

bool BPPReader::LoadBppBin(ByteView bytes) {
    // Bones are appended below, so a second load must start empty; a failed one is cleared again
    // in the handler.
    ClearAll();
    try {
        BinaryReaderEx reader(bytes);
        const auto magic = reader.Read<int32_t>();
        const auto version = reader.Read<int32_t>();
        if (magic != kMagic || version != kVersion) {
            LogService::LogWarning("A motion file: it is not one, or not of version {}", kVersion);
            return false;
        }
        bpp_bin_fps = reader.Read<float>();
        // Each frame is a key 1/fps after the last: a rate that is not positive gives no timeline.
        if (!std::isfinite(bpp_bin_fps) || bpp_bin_fps <= 0) {
            throw DecodeError(fmt::format("{} frames per second", bpp_bin_fps));
        }
        // The value is not used, but reading it moves the reader on to the next field.
        reader.Read<int32_t>();
        const bool withIds = reader.Read<int32_t>() != kNoFrameIds;
        std::vector<std::pair<int32_t, int32_t>> twists(reader.ReadCount<int32_t>(kTwistPairSize));
        for (auto& [bone, parent] : twists) {
            bone = reader.Read<int32_t>();
            parent = reader.Read<int32_t>();
        }
        const size_t boneCount = reader.ReadCount<int32_t>(kBoneRecordSize);
        if (boneCount > kMaxBones) throw DecodeError(fmt::format("{} bones are more than {}", boneCount, kMaxBones));
        Budget budget;
        for (size_t d = 0; d < boneCount; ++d) {
            TfmRec bone;
            bone.tfm_name = reader.ReadString();
            // A bone's id is its place in the file, and parent ids refer to these places. A parent
            // may come later in the list, so parents are checked after all bones are read.
            bone.tfm_id = static_cast<int32_t>(d);
            bone.parent_id = reader.Read<int32_t>();
            bone.bip_id = reader.Read<int32_t>();
            bone.local_scale = reader.Read<Vector3>();
            const size_t idSize = withIds ? kFrameIdSize : 0;
            const size_t rotationCount = reader.ReadCount<int32_t>(kRotationSize + idSize);
            // All ids of a list stand before its first value, and rotations before positions; the
            // order of these reads is the file's layout.
            std::vector<uint16_t> rotationIds = ReadFrameIds(reader, rotationCount, withIds);
            std::vector<Quaternion> rotations(rotationCount);
            for (Quaternion& rotation : rotations) rotation = EM::ReadCompressedRotation(reader);
            const size_t positionCount = reader.ReadCount<int32_t>(kPositionSize + idSize);
            std::vector<uint16_t> positionIds = ReadFrameIds(reader, positionCount, withIds);
            std::vector<Vector3> positions(positionCount);
            for (Vector3& position : positions) position = reader.Read<Vector3>();
            // Every frame of a bone reads its lists round: an empty one has nothing to read.
            if (rotationCount == 0 || positionCount == 0) {
                throw DecodeError(fmt::format("bone {} has no {}", d, rotationCount == 0 ? "rotation" : "position"));
            }
            bone.rot_list = Expand(rotationIds, std::move(rotations), budget);
            bone.pos_list = Expand(positionIds, std::move(positions), budget);
            // A bone with one rotation and one position does not move and gets a key at frame 0
            // only.
            bone.need_record_anim = bone.rot_list.size() > 1 || bone.pos_list.size() > 1;
            // The longest list of all bones sets the length of the motion.
            bpp_frame_cnt = std::max({bpp_frame_cnt, static_cast<int32_t>(bone.rot_list.size()),
                                      static_cast<int32_t>(bone.pos_list.size())});
            view_tfm_records.push_back(std::move(bone));
        }
        // The pairs stand ahead of the bones in the file, so their indices can be checked and
        // applied only now.
        for (const auto& [bone, parent] : twists) {
            if (!HasBone(bone)) throw DecodeError(fmt::format("a twist pair names bone {} of {}", bone, boneCount));
            view_tfm_records[bone].twist_pid = parent;
        }
        // This has to come before CheckPathBytes, which follows parents until it meets a known
        // length or leaves the list and would never end on a cycle.
        CheckForest(view_tfm_records);
        CheckPathBytes(view_tfm_records);
        // Every bone that moves gets a key in every frame, however few values it holds.
        const auto moving = std::ranges::count_if(view_tfm_records, &TfmRec::need_record_anim);
        if (static_cast<size_t>(moving) * static_cast<size_t>(bpp_frame_cnt) > kMaxKeyedPoses) {
            throw DecodeError(fmt::format("{} moving bones over {} frames are too many keys", moving, bpp_frame_cnt));
        }
    } catch (const DecodeError& error) {
        LogService::LogWarning("A motion file cannot be read: {}", error.what());
        ClearAll();
        return false;
    }
    return true;
}

Quaternion BPPReader::GetLocalRot(int32_t frame, int32_t bone) const {
    const std::vector<Quaternion>& list = view_tfm_records.at(bone).rot_list;
    // Shorter lists start over: with 2 values, frame 5 reads index 1, and a single value serves
    // all frames. The list must not be empty, or the remainder would divide by zero; LoadBppBin
    // rejects such bones.
    return list.at(static_cast<size_t>(frame) % list.size());
}

Vector3 BPPReader::GetLocalPos(int32_t frame, int32_t bone) const {
    const std::vector<Vector3>& list = view_tfm_records.at(bone).pos_list;
    return list.at(static_cast<size_t>(frame) % list.size());
}

bool BPPReader::IsValid(const BPPReader* reader) {
    return reader && reader->bpp_frame_cnt > 0 && !reader->view_tfm_records.empty();
}

int32_t BPPReader::GetRoot(int32_t bone) const {
    // A loaded motion is a forest; the step limit guards one whose bones were changed afterwards.
    for (size_t steps = 0; steps < view_tfm_records.size() && HasBone(view_tfm_records.at(bone).parent_id); ++steps) {
        bone = view_tfm_records[bone].parent_id;
    }
    return bone;
}

std::string BPPReader::GetNamePath(int32_t bone) const {
    // Gathered first and joined once, so that a deep bone costs its path's length and not that times its depth.
    std::vector<int32_t> chain{bone};
    for (size_t steps = 0; steps < view_tfm_records.size() && HasBone(view_tfm_records.at(bone).parent_id); ++steps) {
        bone = view_tfm_records[bone].parent_id;
        chain.push_back(bone);
    }
    std::string path;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        if (link != chain.rbegin()) path += '/';
        path += view_tfm_records.at(*link).tfm_name;
    }
    return path;
}

std::vector<std::string> BPPReader::BonePaths() const {
    const auto count = static_cast<int32_t>(view_tfm_records.size());
    int32_t spare = -1, root = -1;
    for (int32_t i = 0; i < count; ++i) {
        // Of several bones with the same id, the last one counts.
        if (view_tfm_records[i].bip_id == kSpareRootBipId) {
            spare = i;
        } else if (view_tfm_records[i].bip_id == kRootBipId) {
            root = i;
        }
    }
    // If the bone with the root id, or failing that the spare one, hangs below another bone, the
    // name of its topmost ancestor is cut from the paths. Under "Scene", `cut` is 5 and
    // "Scene/Hip/Spine" becomes "Hip/Spine". Otherwise `cut` stays -1, and substr(0) keeps the
    // path whole.
    int64_t cut = -1;
    for (int32_t marked : {root, spare}) {
        if (cut == -1 && marked != -1 && view_tfm_records[marked].parent_id != -1) {
            cut = static_cast<int64_t>(view_tfm_records[GetRoot(marked)].tfm_name.size());
        }
    }
    std::vector<std::string> paths(view_tfm_records.size());
    // The first bone keeps an empty path and so gets no curves; the loops over bones in both
    // exports start at 1 as well.
    for (int32_t i = 1; i < count; ++i) {
        const std::string path = GetNamePath(i);
        // A bone outside the root's tree has no path below it, and so no curves.
        if (static_cast<int64_t>(path.size()) > cut + 1) paths[i] = path.substr(static_cast<size_t>(cut + 1));
    }
    return paths;
}

// Calls `visit` with each frame and its time, and returns the time after the last frame. At 30
// frames per second, 30 frames are visited from 0 to about 0.967, and the result is about 1. With
// fewer than two bones nothing is visited, but the length is still counted.
template <class Visit>
float BPPReader::ForEachFrame(Visit visit) const {
    float time = 0;
    for (int32_t frame = 0; frame < bpp_frame_cnt; ++frame) {
        if (view_tfm_records.size() >= 2) visit(frame, time);
        time += 1.0f / bpp_bin_fps;
    }
    return time;
}

std::shared_ptr<anim::Clip> BPPReader::CreateTposeAnim_BPP() const {
    if (!IsValid(this)) {
        LogInvalid(*this);
        return nullptr;
    }
    const std::vector<std::string> paths = BonePaths();
    std::vector<std::array<Curve, 4>> rotations(view_tfm_records.size());
    std::vector<std::array<Curve, 3>> positions(view_tfm_records.size());
    ForEachFrame([&](int32_t frame, float time) {
        for (size_t bone = 1; bone < view_tfm_records.size(); ++bone) {
            if (frame != 0 && !view_tfm_records[bone].need_record_anim) continue;
            const Quaternion q = GetLocalRot(frame, static_cast<int32_t>(bone));
            const Vector3 p = GetLocalPos(frame, static_cast<int32_t>(bone));
            for (int c = 0; c < 4; ++c) rotations[bone][c].AddKey(time, std::array{q.x, q.y, q.z, q.w}[c]);
            for (int c = 0; c < 3; ++c) positions[bone][c].AddKey(time, p[c]);
        }
    });
    auto clip = std::make_shared<anim::Clip>();
    clip->name = kClipName;
    clip->frameRate = bpp_bin_fps;
    for (size_t bone = 1; bone < view_tfm_records.size(); ++bone) {
        if (paths[bone].empty()) continue;
        const std::array<Curve, 4> continuous = EnsureQuaternionContinuityAndRecalculateSlope(rotations[bone]);
        for (int c = 0; c < 4; ++c) clip->SetCurve(paths[bone], kTransformRotations[c], continuous[c]);
        // A constant position is left out, so the clip does not hold the bone at the file's
        // offset. Rotations are set even when they have a single key.
        if (view_tfm_records[bone].pos_list.size() <= 1) continue;
        for (int c = 0; c < 3; ++c) clip->SetCurve(paths[bone], kTransformPositions[c], positions[bone][c]);
    }
    return clip;
}

void BPPReader::WriteBw(BinaryWriterEx& writer) {
    // Unlike CreateTposeAnim_BPP, this goes on after the warning; the clip then has no keys.
    if (!IsValid(this)) LogInvalid(*this);
    const std::vector<std::string> paths = BonePaths();
    const size_t count = view_tfm_records.size();
    std::vector<std::array<Curve, 4>> rotations(count);
    std::vector<std::array<Curve, 3>> positions(count);
    std::vector<const BoneInfo*> references(count);
    for (size_t bone = 1; bone < count; ++bone) references[bone] = ReferencePose(paths[bone]);
    const float length = ForEachFrame([&](int32_t frame, float time) {
        for (size_t bone = 1; bone < count; ++bone) {
            if (frame != 0 && !view_tfm_records[bone].need_record_anim) continue;
            const BoneInfo* reference = references[bone];
            // The record holds the difference from the reference pose, not the pose itself: a
            // local y of 1.25 against a reference of 1.0 is stored as 0.25. The inverse stands on
            // the left, so that reference times stored rotation gives the local one again.
            const Quaternion q = (reference ? reference->localRotation.Inverse() : Quaternion{}) *
                                 GetLocalRot(frame, static_cast<int32_t>(bone));
            const Vector3 p =
                GetLocalPos(frame, static_cast<int32_t>(bone)) - (reference ? reference->localPosition : Vector3{});
            for (int c = 0; c < 4; ++c) rotations[bone][c].AddKey(time, std::array{q.x, q.y, q.z, q.w}[c]);
            for (int c = 0; c < 3; ++c) positions[bone][c].AddKey(time, p[c]);
        }
    });
    std::vector<Curve>* continuity[] = {&curve_rot_x_arr_get, &curve_rot_y_arr_get, &curve_rot_z_arr_get,
                                        &curve_rot_w_arr_get};
    // These members are refilled on each call, with one curve per bone; that of bone 0 stays
    // empty.
    for (std::vector<Curve>* curves : continuity) curves->assign(count, {});
    for (size_t bone = 1; bone < count; ++bone) {
        const std::array<Curve, 4> continuous = EnsureQuaternionContinuityAndRecalculateSlope(rotations[bone]);
        for (int c = 0; c < 4; ++c) (*continuity[c])[bone] = continuous[c];
    }

    ClipRecord clip{.name = kClipName};
    for (size_t bone = 1; bone < count; ++bone) {
        if (paths[bone].empty()) continue;
        for (int c = 0; c < 4; ++c) {
            clip.curves.push_back(MakeTrack(kRotationProperties[c], paths[bone], (*continuity[c])[bone]));
        }
    }
    for (size_t bone = 1; bone < count; ++bone) {
        if (paths[bone].empty() || view_tfm_records[bone].pos_list.size() <= 1) continue;
        for (int c = 0; c < 3; ++c)
            clip.curves.push_back(MakeTrack(kPositionProperties[c], paths[bone], positions[bone][c]));
    }
    WriteClipRecordBeforeLength(writer, clip);
    // WriteClipRecordBeforeLength ends where the length belongs, so nothing may be written in
    // between.
    writer.WriteSignificantDecimal(length, kLengthDigits);
    LogService::Log("A motion written as a clip; data in {}", DataFolder().string());
}

// Empty bytes mean failure, either of loading the motion or of writing the clip; the log tells
// which. What the writer held by then is dropped.
Bytes ConvertMotionToResource(ByteView motion) {
    BPPReader reader;
    if (!reader.LoadBppBin(motion)) return {};
    BinaryWriterEx writer = StartBlob(EAssetType::AnimationClip);
    try {
        reader.WriteBw(writer);
    } catch (const std::length_error& error) {
        LogService::LogWarning("A motion cannot be written as a clip: {}", error.what());
        return {};
    }
    return writer.Take();
}

}  // namespace qv
