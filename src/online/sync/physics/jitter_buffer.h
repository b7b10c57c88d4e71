#pragma once

#include <cstdint>
#include <vector>

#include "net/stream/sequence_buffer.h"
#include "net/stream/state/avatar_state.h"
#include "net/stream/state/packets.h"

namespace qv {

/// The decoded state packets of one peer by the peer's frame number, played out a few physics steps behind the newest,
/// with the avatars interpolated between the two stored frames around the playout clock.
class PySyncJitterBuffer {
public:
    struct Entry {
        NetworkUtil::PacketHeader packetHeader;
        std::vector<BodyUpdate> bodies;
        std::vector<AvatarState> avatarState;
        /// The receiver's simulation frame when the packet was stored.
        int64_t localFrameNum = 0;
        /// The sender's frame of the packet.
        int64_t remoteFrameNum = 0;
    };

    /// What GetInterpolatedAvatarState found.
    struct Interpolated {
        std::vector<AvatarState> avatars;
        uint16_t resetSequence = 0;
        int64_t localFrameNum = 0;
        int64_t remoteFrameNum = 0;
    };

    PySyncJitterBuffer();

    /// `max` above it, `min` below it, else `value`. A NaN, below everything, gives `min`.
    template <class T>
    static T Clamp(T value, T min, T max) {
        if (value > max) return max;
        if (value >= min) return value;
        return min;
    }

    void Reset();
    /// The clock's 0 stands for that remote frame.
    void Start(int64_t initialFrame);
    void AdvanceTime(double deltaTime);
    bool IsStarted() const { return time_ >= 0; }

    /// Room for the packet of that frame; null when it is 256 or more frames older than the newest.
    Entry* Insert(uint32_t frame);
    void Free(uint32_t frame) { buffer_.Remove(frame); }
    const Entry* GetEntry(uint32_t frame) const { return buffer_.Find(frame); }

    /// The avatars at the playout clock, which is held at `remoteFrameLimit` unless that is 0. False when the clock
    /// has not started or no stored frame encloses it. `result` is overwritten whole, its list's room kept.
    bool GetInterpolatedAvatarState(int64_t remoteFrameLimit, Interpolated& result);

private:
    const Entry* EntryWithAvatars(int64_t frame) const;
    /// The remote frame that the clock stands at.
    double PlayoutFrame() const;
    double TimeOf(int64_t frame) const;

    double time_ = -1;
    int64_t initialFrame_ = 0;
    bool interpolating_ = false;
    int64_t startFrame_ = 0;
    double startTime_ = 0;
    int64_t endFrame_ = 0;
    double endTime_ = 0;
    /// The remote frame at which the avatars are shown, before their delay: the clock's, without its jumps. -1 until
    /// the first avatars are asked for.
    double avatarFrame_ = -1;
    /// The newest frame stored, beyond which the avatars' clock does not run.
    int64_t newestFrame_ = 0;
    NetworkUtil::SequenceBuffer<Entry, uint32_t> buffer_;
};

}  // namespace qv
