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

float ValueOr(const Curve& curve, float time, float fallback, uint32_t& cursor) {
    const float value = curve.Empty() ? fallback : curve.Evaluate(time, cursor);
    return std::isfinite(value) ? value : fallback;
}

Vector3 ValueOr(const std::array<Curve, 3>& curves, float time, Vector3 fallback, uint32_t* cursors) {
    return {ValueOr(curves[0], time, fallback.x, cursors[0]), ValueOr(curves[1], time, fallback.y, cursors[1]),
            ValueOr(curves[2], time, fallback.z, cursors[2])};
}

Quaternion ValueOr(const std::array<Curve, 4>& curves, float time, Quaternion fallback, uint32_t* cursors) {
    return Quaternion(
               ValueOr(curves[0], time, fallback.x, cursors[0]), ValueOr(curves[1], time, fallback.y, cursors[1]),
               ValueOr(curves[2], time, fallback.z, cursors[2]), ValueOr(curves[3], time, fallback.w, cursors[3]))
        .Normalized();
}

}  // namespace

LocalPose Track::Sample(float time, const LocalPose& base) const {
    Cursors fresh{};
    return Sample(time, base, fresh);
}

LocalPose Track::Sample(float time, const LocalPose& base, Cursors& cursors) const {
    LocalPose pose{ValueOr(position, time, base.position, &cursors[0]), base.rotation,
                   ValueOr(scale, time, base.scale, &cursors[10])};
    if (AnyKeys(rotation)) {
        pose.rotation = ValueOr(rotation, time, base.rotation, &cursors[3]);
    } else if (AnyKeys(eulerAngles)) {
        pose.rotation = Quaternion::Euler(ValueOr(eulerAngles, time, base.rotation.EulerAngles(), &cursors[7]));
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
