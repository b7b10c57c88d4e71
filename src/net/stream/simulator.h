#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/base/bytes.h"

namespace qv::NetworkUtil {

/// Stands in for the network when the physics sync runs against itself in one process: packets come out later, out of
/// order, twice or never.
class Simulator {
public:
    struct PacketEntry {
        int from = 0;
        int to = 0;
        double deliveryTime = 0;
        Bytes packetData;
    };

    /// Packets in flight; one more overwrites the oldest.
    static constexpr size_t kCapacity = 4096;

    explicit Simulator(uint32_t seed = std::random_device()()) : random_(seed) {}

    void SetLatency(float milliseconds) { latency_ = milliseconds; }
    void SetJitter(float milliseconds) { jitter_ = milliseconds; }
    void SetPacketLoss(float percent) { packetLoss_ = percent; }
    void SetDuplicate(float percent) { duplicate_ = percent; }

    void SendPacket(int from, int to, Bytes packetData);
    /// Sets the clock, in seconds, and starts a pass over the packets in flight.
    void AdvanceTime(double time);
    /// The next due packet of this pass, in the order of sending.
    std::optional<PacketEntry> ReceivePacket();

    /// Uniform in [min, max).
    float RandomFloat(float min, float max);

private:
    bool Chance(float percent);
    void Store(PacketEntry entry);

    std::mt19937 random_;
    float latency_ = 0;
    float jitter_ = 0;
    float packetLoss_ = 0;
    float duplicate_ = 0;
    double time_ = 0;
    size_t insertIndex_ = 0;
    size_t receiveIndex_ = 0;
    std::vector<std::optional<PacketEntry>> packetEntries_{kCapacity};
};

}  // namespace qv::NetworkUtil
