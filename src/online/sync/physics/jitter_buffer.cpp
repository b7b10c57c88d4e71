#include "online/sync/physics/jitter_buffer.h"

#include <cmath>

#include "net/stream/state/sync_constants.h"

namespace qv {
namespace {

using namespace PySyncContants;

/// Frames around the playout clock that may hold the avatars of an interval.
constexpr int64_t kInterpolationReach = 16;
constexpr double kFrameTime = 1.0 / PhysicsFrameRate;
/// Avatars are interpolated this much behind the bodies. Poses come every sixth step and the bodies are played six
/// steps behind the newest packet, so the pose after the clock would often not be there yet and the avatar would halt,
/// then leap; one more interval of poses lets them arrive up to that much late.
constexpr double kAvatarDelay = AvatarsSyncFrameRateCap * kFrameTime;
/// The avatars' clock follows the playout clock, which jumps when the playout starts again, within about this time;
/// a jump ahead of a step then changes their speed by a few percent rather than moving them at once.
constexpr double kAvatarClockSlew = 0.5;
/// A farther jump, in frames, is taken at once.
constexpr double kAvatarClockSnap = 2 * PhysicsFrameRate;

}  // namespace

PySyncJitterBuffer::PySyncJitterBuffer() : buffer_(JitterBufferSize) {}

void PySyncJitterBuffer::Reset() {
    time_ = -1;
    initialFrame_ = 0;
    interpolating_ = false;
    startFrame_ = endFrame_ = 0;
    startTime_ = endTime_ = 0;
    avatarFrame_ = -1;
    newestFrame_ = 0;
    buffer_.Reset();
}

void PySyncJitterBuffer::Start(int64_t initialFrame) {
    time_ = 0;
    initialFrame_ = initialFrame;
    interpolating_ = false;
}

void PySyncJitterBuffer::AdvanceTime(double deltaTime) {
    if (time_ < 0) return;
    time_ += deltaTime;
    const double playout = PlayoutFrame();
    if (avatarFrame_ < 0) return;
    // Between packets the playout clock runs on at our rate, past the newest frame by as long as one of our frames
    // lasts or a slower peer's packets lie apart; it starts again at the newest frame with the next packet.
    const double reach = std::min(playout, static_cast<double>(newestFrame_));
    const double previous = avatarFrame_;
    avatarFrame_ += deltaTime * PhysicsFrameRate;
    const double behind = playout - avatarFrame_;
    if (std::abs(behind) > kAvatarClockSnap) {
        avatarFrame_ = reach;
        return;
    }
    avatarFrame_ += behind * std::min(1.0, deltaTime / kAvatarClockSlew);
    // Ahead of the newest pose the avatars' clock would find none to interpolate towards and show none, for as long
    // as frames are that long or the peer that slow. So it passes neither clock nor the newest frame, which keeps it
    // a pose interval behind the newest pose, and waits rather than going back.
    avatarFrame_ = std::max(previous, std::min(avatarFrame_, reach));
}

double PySyncJitterBuffer::PlayoutFrame() const {
    return time_ * PhysicsFrameRate + static_cast<double>(initialFrame_);
}

PySyncJitterBuffer::Entry* PySyncJitterBuffer::Insert(uint32_t frame) {
    Entry* entry = buffer_.Insert(frame);
    if (entry) newestFrame_ = std::max(newestFrame_, static_cast<int64_t>(frame));
    return entry;
}

double PySyncJitterBuffer::TimeOf(int64_t frame) const {
    return static_cast<double>(frame - initialFrame_) / PhysicsFrameRate;
}

const PySyncJitterBuffer::Entry* PySyncJitterBuffer::EntryWithAvatars(int64_t frame) const {
    if (frame < 0) return nullptr;
    const Entry* entry = GetEntry(static_cast<uint32_t>(frame));
    return entry && !entry->avatarState.empty() ? entry : nullptr;
}

bool PySyncJitterBuffer::GetInterpolatedAvatarState(int64_t remoteFrameLimit, Interpolated& result) {
    // A result asked for in every step keeps the room of its list.
    result.avatars.clear();
    result.resetSequence = 0;
    result.localFrameNum = result.remoteFrameNum = 0;
    if (time_ < 0) return false;
    if (avatarFrame_ < 0) avatarFrame_ = PlayoutFrame();
    const double time = (avatarFrame_ - static_cast<double>(initialFrame_)) / PhysicsFrameRate - kAvatarDelay;
    double frame = time * PhysicsFrameRate + static_cast<double>(initialFrame_);
    if (frame < 0) return false;
    if (remoteFrameLimit != 0 && frame > static_cast<double>(remoteFrameLimit)) {
        frame = static_cast<double>(remoteFrameLimit);
    }
    const auto current = static_cast<int64_t>(std::floor(frame));
    if (interpolating_ && current - startFrame_ > kInterpolationReach) interpolating_ = false;

    if (!interpolating_) {
        // The lowest frame whose tick holds the clock opens the interval.
        for (int64_t candidate = current + 1; candidate >= std::max<int64_t>(current - 15, 0); --candidate) {
            const double t = TimeOf(candidate);
            if (EntryWithAvatars(candidate) && t <= time && time <= t + NumJitterBufferFrames * kFrameTime) {
                interpolating_ = true;
                startFrame_ = endFrame_ = candidate;
                startTime_ = endTime_ = t;
            }
        }
        if (!interpolating_) return false;
    }

    if (time >= endTime_) {
        startFrame_ = endFrame_;
        startTime_ = endTime_;
        std::optional<int64_t> earlier;
        bool found = false;
        for (int64_t candidate = startFrame_ + 1; candidate <= startFrame_ + kInterpolationReach; ++candidate) {
            if (!EntryWithAvatars(candidate)) continue;
            if (TimeOf(candidate) >= time) {
                endFrame_ = candidate;
                endTime_ = TimeOf(candidate) + kFrameTime;
                found = true;
                break;
            }
            earlier = candidate;
        }
        if (!found && earlier) {
            endFrame_ = *earlier;
            endTime_ = time + kFrameTime;
        }
    }
    if (time > endTime_) return false;

    const double span = endTime_ - startTime_;
    const double alpha = span > 0 ? Clamp((time - startTime_) / span, 0.0, 1.0) : 0.0;
    const Entry* start = GetEntry(static_cast<uint32_t>(startFrame_));
    const Entry* end = GetEntry(static_cast<uint32_t>(endFrame_));
    if (!start || !end) return true;
    for (const AvatarState& a : start->avatarState) {
        const AvatarState* match = nullptr;
        for (const AvatarState& b : end->avatarState) {
            if (b.client_index == a.client_index) match = &b;
        }
        if (!match) continue;
        result.avatars.push_back(AvatarState::Interpolate(a, *match, static_cast<float>(alpha)));
        result.localFrameNum = start->localFrameNum;
        result.remoteFrameNum = start->remoteFrameNum;
    }
    result.resetSequence = start->packetHeader.resetSequence;
    return true;
}

}  // namespace qv
