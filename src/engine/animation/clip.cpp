/*
 * Files curves under a node path and property, and turns them into local poses at a given time.
 * Clip::SetCurve fills the tracks, which are then sampled either directly through Track::Sample or
 * through a Playhead, which lists the curves worth reading once and keeps their cursors between
 * samples. Both ways start from the base pose's values, overwrite those that have a finite curve
 * value, and compose the pose from the result, so they must choose between rotation and Euler
 * curves by the same test.
 */
#include "engine/animation/clip.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qv::anim {
namespace {

std::span<Curve> CurvesOf(Track& track, std::string_view group) {
    if (group == "m_LocalPosition" || group == "localPosition") {
        return track.position;
    }
    if (group == "m_LocalRotation" || group == "localRotation") {
        return track.rotation;
    }
    if (group == "m_LocalScale" || group == "localScale") {
        return track.scale;
    }
    if (group.starts_with("localEulerAngles") || group == "m_LocalEulerAngles") {
        return track.eulerAngles;
    }
    // An empty span makes the axis check in FindCurve fail, so an unknown group ends as null.
    return {};
}

Curve* FindCurve(Track& track, std::string_view property) {
    const size_t dot = property.rfind('.');
    // Exactly one character must follow the last dot: "localScale.x" has its dot at 10 and a size
    // of 12.
    if (dot == std::string_view::npos || dot + 2 != property.size()) {
        return nullptr;
    }
    const std::span<Curve> curves = CurvesOf(track, property.substr(0, dot));
    const size_t axis = std::string_view("xyzw").find(property.back());
    // A letter outside "xyzw" gives npos and ".w" on a position gives 3 of 3 curves; both fail
    // this one comparison.
    return axis < curves.size() ? &curves[axis] : nullptr;
}

bool AnyKeys(std::span<const Curve> curves) {
    return !std::ranges::all_of(curves, &Curve::Empty);
}

/// Where each group starts among a track's curves.
constexpr size_t kPosition = 0, kRotation = 3, kEulerAngles = 7, kScale = 10;

using Values = std::array<float, Track::kCurves>;

/// What each curve leaves its component at when it has no keys or no finite value: the base pose's, and for the
/// Euler angles, which are only read when they stand in for the rotation, the base rotation's.
Values Fallbacks(const LocalPose& base, bool eulerAngles) {
    const Vector3& p = base.position;
    const Quaternion& r = base.rotation;
    const Vector3 angles = eulerAngles ? r.EulerAngles() : Vector3{};
    const Vector3& s = base.scale;
    return {p.x, p.y, p.z, r.x, r.y, r.z, r.w, angles.x, angles.y, angles.z, s.x, s.y, s.z};
}

/// The pose of the curves' values. The rotation comes from its own curves if any has keys, else from the Euler
/// angles' if any has, else from the base.
LocalPose Compose(const LocalPose& base, const Values& v, bool rotation, bool eulerAngles) {
    LocalPose pose{
        {v[kPosition], v[kPosition + 1], v[kPosition + 2]}, base.rotation, {v[kScale], v[kScale + 1], v[kScale + 2]}};
    if (rotation) {
        // The components are sampled separately, so they rarely form a unit quaternion. With an
        // identity base and only an x curve at 1, (1, 0, 0, 1) becomes about (0.71, 0, 0, 0.71).
        pose.rotation = Quaternion(v[kRotation], v[kRotation + 1], v[kRotation + 2], v[kRotation + 3]).Normalized();
    } else if (eulerAngles) {
        pose.rotation = Quaternion::Euler({v[kEulerAngles], v[kEulerAngles + 1], v[kEulerAngles + 2]});
    }
    return pose;
}

void Take(Values& values, size_t curve, float value) {
    if (std::isfinite(value)) {
        values[curve] = value;
    }
}

}  // namespace

const Curve& Track::CurveAt(size_t index) const {
    if (index < kRotation) return position[index - kPosition];
    if (index < kEulerAngles) return rotation[index - kRotation];
    if (index < kScale) return eulerAngles[index - kEulerAngles];
    return scale[index - kScale];
}

uint32_t Playhead::Add(const Track& track) {
    const bool rotation = AnyKeys(track.rotation);
    const bool eulerAngles = !rotation && AnyKeys(track.eulerAngles);
    for (size_t index = 0; index < Track::kCurves; ++index) {
        const Curve& curve = track.CurveAt(index);
        // Euler curves beside rotation curves would be sampled for nothing, since Compose ignores
        // them.
        const bool unread = index >= kEulerAngles && index < kScale && !eulerAngles;
        if (curve.Empty() || unread) continue;
        const bool holds = curve.IsConstant();
        slots_.push_back(
            {CurveCursor(curve), holds ? curve.Keys().front().value : 0, static_cast<uint8_t>(index), holds});
    }
    // Only the end is stored: tracks with 3 and 4 slots get ends 3 and 7, and Sample at place 1
    // reads slots 3 to 6. A track without keys still gets a head, so places match the calls to
    // Add.
    heads_.push_back({static_cast<uint32_t>(slots_.size()), rotation, eulerAngles});
    return static_cast<uint32_t>(heads_.size() - 1);
}

LocalPose Playhead::Sample(uint32_t place, float time, const LocalPose& base) {
    const Head& head = heads_[place];
    Values values = Fallbacks(base, head.eulerAngles);
    for (uint32_t i = place > 0 ? heads_[place - 1].end : 0; i < head.end; ++i) {
        // Taken by reference, so that the cursor's position lasts until the next sample.
        Slot& slot = slots_[i];
        Take(values, slot.curve, slot.holds ? slot.held : slot.cursor.Evaluate(time));
    }
    return Compose(base, values, head.rotation, head.eulerAngles);
}

void Playhead::Prefetch() const {
    for (const Slot& slot : slots_) {
        if (!slot.holds) slot.cursor.Prefetch();
    }
}

LocalPose Track::Sample(float time, const LocalPose& base) const {
    const bool rotates = AnyKeys(rotation);
    const bool turns = !rotates && AnyKeys(eulerAngles);
    Values values = Fallbacks(base, turns);
    for (size_t index = 0; index < kCurves; ++index) {
        if (const Curve& curve = CurveAt(index); !curve.Empty()) Take(values, index, curve.Evaluate(time));
    }
    return Compose(base, values, rotates, turns);
}

bool Clip::SetCurve(std::string_view path, std::string_view property, Curve curve) {
    // This comes before the property check because a curve that cannot be bound still counts
    // toward the length.
    if (!curve.Empty()) {
        length_ = std::max(length_, curve.Keys().back().time);
    }
    // Trying the property on a throwaway track keeps a rejected one from leaving an empty track
    // behind.
    if (Track probe; !FindCurve(probe, property)) {
        return false;
    }
    auto track = std::ranges::find(tracks_, path, &Track::path);
    if (track == tracks_.end()) {
        // Growing the list can move the existing tracks, so no playhead may be using them by now.
        track = tracks_.emplace(track);
        track->path = path;
    }
    *FindCurve(*track, property) = std::move(curve);
    return true;
}

void Clip::AddEvent(ClipEvent event) {
    if (std::isfinite(event.time)) {
        // The upper bound puts an event after those of equal time, which keeps them in the order
        // they were added.
        const auto place = std::ranges::upper_bound(events_, event.time, {}, &ClipEvent::time);
        events_.insert(place, std::move(event));
    }
}

}  // namespace qv::anim
