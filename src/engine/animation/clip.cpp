#include "engine/animation/clip.h"

#include <algorithm>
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
    return {};
}

Curve* FindCurve(Track& track, std::string_view property) {
    const size_t dot = property.rfind('.');
    if (dot == std::string_view::npos || dot + 2 != property.size()) {
        return nullptr;
    }
    const std::span<Curve> curves = CurvesOf(track, property.substr(0, dot));
    const size_t axis = std::string_view("xyzw").find(property.back());
    return axis < curves.size() ? &curves[axis] : nullptr;
}

bool AnyKeys(std::span<const Curve> curves) {
    return !std::ranges::all_of(curves, &Curve::Empty);
}

/// A group of a track's curves, and where its first one stands among all of them.
template <size_t N>
struct Group {
    const std::array<Curve, N>& curves;
    size_t first;
};

float ValueOr(const Curve& curve, float time, float fallback, Track::Playhead& playhead, size_t index) {
    if (curve.Empty()) {
        return fallback;
    }
    if (playhead.constant[index]) {
        return curve.Keys().front().value;
    }
    const float value = curve.Evaluate(time, playhead.cursors[index]);
    return std::isfinite(value) ? value : fallback;
}

template <size_t N>
std::array<float, N> ValuesOr(Group<N> group, float time, std::array<float, N> fallback, Track::Playhead& playhead) {
    for (size_t axis = 0; axis < N; ++axis) {
        fallback[axis] = ValueOr(group.curves[axis], time, fallback[axis], playhead, group.first + axis);
    }
    return fallback;
}

Vector3 ValueOr(Group<3> group, float time, Vector3 fallback, Track::Playhead& playhead) {
    const auto [x, y, z] = ValuesOr(group, time, {fallback.x, fallback.y, fallback.z}, playhead);
    return {x, y, z};
}

Quaternion ValueOr(Group<4> group, float time, Quaternion fallback, Track::Playhead& playhead) {
    const auto [x, y, z, w] = ValuesOr(group, time, {fallback.x, fallback.y, fallback.z, fallback.w}, playhead);
    return Quaternion(x, y, z, w).Normalized();
}

/// Where each group starts among a playhead's curves.
constexpr size_t kPosition = 0, kRotation = 3, kEulerAngles = 7, kScale = 10;

}  // namespace

Track::Playhead::Playhead(const Track& track) {
    const auto note = [this](std::span<const Curve> curves, size_t first) {
        for (size_t axis = 0; axis < curves.size(); ++axis) {
            constant[first + axis] = curves[axis].IsConstant();
        }
    };
    note(track.position, kPosition);
    note(track.rotation, kRotation);
    note(track.eulerAngles, kEulerAngles);
    note(track.scale, kScale);
}

LocalPose Track::Sample(float time, const LocalPose& base) const {
    Playhead fresh;
    return Sample(time, base, fresh);
}

LocalPose Track::Sample(float time, const LocalPose& base, Playhead& playhead) const {
    LocalPose pose{ValueOr(Group<3>{position, kPosition}, time, base.position, playhead), base.rotation,
                   ValueOr(Group<3>{scale, kScale}, time, base.scale, playhead)};
    if (AnyKeys(rotation)) {
        pose.rotation = ValueOr(Group<4>{rotation, kRotation}, time, base.rotation, playhead);
    } else if (AnyKeys(eulerAngles)) {
        const Vector3 angles =
            ValueOr(Group<3>{eulerAngles, kEulerAngles}, time, base.rotation.EulerAngles(), playhead);
        pose.rotation = Quaternion::Euler(angles);
    }
    return pose;
}

bool Clip::SetCurve(std::string_view path, std::string_view property, Curve curve) {
    if (!curve.Empty()) {
        length_ = std::max(length_, curve.Keys().back().time);
    }
    if (Track probe; !FindCurve(probe, property)) {
        return false;
    }
    auto track = std::ranges::find(tracks_, path, &Track::path);
    if (track == tracks_.end()) {
        track = tracks_.emplace(track);
        track->path = path;
    }
    *FindCurve(*track, property) = std::move(curve);
    return true;
}

void Clip::AddEvent(ClipEvent event) {
    if (std::isfinite(event.time)) {
        const auto place = std::ranges::upper_bound(events_, event.time, {}, &ClipEvent::time);
        events_.insert(place, std::move(event));
    }
}

}  // namespace qv::anim
