#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/curve.h"
#include "engine/math/quaternion.h"

namespace qv::anim {

/// A node's place relative to its parent.
struct LocalPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
};

/// The curves that move one node. An empty curve leaves its component alone.
struct Track {
    std::string path;  ///< Child names below the animated root, such as "Hips/Spine"; empty for the root.
    std::array<Curve, 3> position;
    std::array<Curve, 4> rotation;
    std::array<Curve, 3> eulerAngles;  ///< In degrees. They count only where there are no rotation curves.
    std::array<Curve, 3> scale;

    static constexpr size_t kCurves = 13;

    /// `base` with whatever the curves give at `time`. Values that are not finite are left out.
    LocalPose Sample(float time, const LocalPose& base) const;

    /// The curve at that place, below `kCurves`, in the order position, rotation, Euler angles, scale.
    const Curve& CurveAt(size_t index) const;
};

/// What a playback keeps of some tracks from a sample to the next, for a playback that samples them in every frame:
/// for each curve with keys, track after track and in each in the order position, rotation, Euler angles, scale,
/// either the one value that it holds at every time or a cursor where sampling last found itself. A sample reads
/// these and the keys about its time, and not the track; all the tracks' entries lie in one block, which a frame's
/// samples read from end to end. The tracks must not change or go while it is in use.
class Playhead {
public:
    /// Takes the track after those taken before, and returns its place among them.
    uint32_t Add(const Track& track);
    /// What `Track::Sample` gives for the track at that place, bit for bit.
    LocalPose Sample(uint32_t place, float time, const LocalPose& base);
    /// Asks for what the next samples read, the entries and the keys about where each curve last found itself.
    void Prefetch() const;

private:
    struct Slot {
        CurveCursor cursor;
        float held;
        uint8_t curve;  ///< Its place among the track's curves.
        bool holds;
    };

    /// A track's entries, which run from the end of the one before.
    struct Head {
        uint32_t end;
        bool rotation;     ///< Some rotation curve has keys, so the Euler angles have no slots.
        bool eulerAngles;  ///< No rotation curve has keys and some Euler angle's does.
    };

    std::vector<Head> heads_;
    std::vector<Slot> slots_;
};

/// A named moment of a clip. Whoever plays the clip decides when it has been reached.
struct ClipEvent {
    float time = 0;
    std::string functionName;
    std::string text;
};

/// A recorded motion of a tree of nodes. It is built once and then shared, so whether it loops is up to each playback.
class Clip {
public:
    std::string name;
    WrapMode wrapMode = WrapMode::Default;  ///< As its author stored it; `Playback::looping` decides.
    float frameRate = 30;                   ///< Of the recording. Sampling is continuous.

    /// Binds a curve to a property: "m_LocalPosition", "m_LocalRotation", "m_LocalScale" or "localEulerAngles", then
    /// ".x" to ".w". The forms "localPosition"... are the same. For any other property it returns false, and the
    /// curve only counts toward the length.
    bool SetCurve(std::string_view path, std::string_view property, Curve curve);

    /// Keeps the events in time order. One whose time is not finite is dropped.
    void AddEvent(ClipEvent event);

    const std::vector<Track>& Tracks() const { return tracks_; }
    const std::vector<ClipEvent>& Events() const { return events_; }

    /// The time of the last key, in seconds.
    float Length() const { return length_; }

private:
    std::vector<Track> tracks_;
    std::vector<ClipEvent> events_;
    float length_ = 0;
};

using ClipPtr = std::shared_ptr<const Clip>;

}  // namespace qv::anim
