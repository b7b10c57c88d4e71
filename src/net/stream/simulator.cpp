/*
 * Delays, drops and duplicates packets in a ring of slots. SendPacket stamps each with a delivery
 * time; after AdvanceTime, the caller repeats ReceivePacket until it returns nothing.
 */
#include "net/stream/simulator.h"

#include <utility>

namespace qv::NetworkUtil {
namespace {

constexpr double kMillisecondsPerSecond = 1000;
constexpr float kMaxDuplicateDelaySeconds = 1;

size_t Next(size_t index) {
    return (index + 1) % Simulator::kCapacity;
}

}  // namespace

void Simulator::SendPacket(int from, int to, Bytes packetData) {
    if (Chance(packetLoss_)) {
        return;
    }
    // A latency of 50 and a jitter of 20 give 0.05 to 0.07 seconds, so a later packet can fall due
    // first.
    const double delay = (latency_ + (jitter_ > 0 ? RandomFloat(0, jitter_) : 0)) / kMillisecondsPerSecond;
    PacketEntry entry{from, to, time_ + delay, std::move(packetData)};
    if (Chance(duplicate_)) {
        Store(entry);
        entry.deliveryTime += RandomFloat(0, kMaxDuplicateDelaySeconds);
    }
    Store(std::move(entry));
}

void Simulator::AdvanceTime(double time) {
    time_ = time;
    // Starts one past insertIndex_, because equal indexes mean that the pass is over.
    receiveIndex_ = Next(insertIndex_);
}

std::optional<Simulator::PacketEntry> Simulator::ReceivePacket() {
    while (receiveIndex_ != insertIndex_) {
        // The index moves on before the test, so a packet not yet due stays in its slot for a
        // later pass.
        std::optional<PacketEntry>& slot = packetEntries_[std::exchange(receiveIndex_, Next(receiveIndex_))];
        if (slot && slot->deliveryTime <= time_) {
            return std::exchange(slot, std::nullopt);
        }
    }
    return std::nullopt;
}

float Simulator::RandomFloat(float min, float max) {
    return static_cast<float>(min + (max - min) * std::uniform_real_distribution<double>()(random_));
}

bool Simulator::Chance(float percent) {
    return RandomFloat(0, 100) <= percent;
}

void Simulator::Store(PacketEntry entry) {
    packetEntries_[std::exchange(insertIndex_, Next(insertIndex_))] = std::move(entry);
}

}  // namespace qv::NetworkUtil
