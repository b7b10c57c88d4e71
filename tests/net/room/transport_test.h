#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <random>
#include <thread>

#include "core/runtime/log_service.h"
#include "engine/base/bytes.h"
#include "engine/tasks/clock.h"
#include "support/console_capture.h"

namespace qv::test {

using Message = std::pair<int32_t, Bytes>;

/// Bytes that do not compress and differ by seed.
inline Bytes Noise(size_t size, uint32_t seed = 1) {
    Bytes bytes(size);
    std::ranges::generate(bytes, [random = std::minstd_rand(seed + 1)]() mutable { return random() >> 8; });
    return bytes;
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

/// Repeats `step` in real time until it returns true; false if it never does.
inline bool Eventually(const std::function<bool()>& step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!step()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Starts with the log switched on and captured, and a driven clock at zero.
class TransportTest : public ::testing::Test {
protected:
    TransportTest() {
        Clock::Reset();
        Clock::Advance(0);
        LogService::EnableLog = true;
    }
    ~TransportTest() override {
        LogService::EnableLog = false;
        Clock::Reset();
    }

    ConsoleCapture log;
};

}  // namespace qv::test
