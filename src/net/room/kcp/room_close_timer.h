#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace qv {

/// Decides when a room without connections announces its closing and when it closes. Times are milliseconds.
class RoomCloseTimer {
public:
    enum class Notice { WillClose, CloseNow };

    /// From the announcement to the closing.
    static constexpr int64_t kCloseDelay = 30'000;
    /// How long a room waits for anybody to come.
    static constexpr int64_t kEmptyLimit = 1'800'000;

    explicit RoomCloseTimer(std::function<void(Notice)> post) : post_(std::move(post)) {}

    void OnConnect() { hadConnection_ = true; }
    /// A release has left the room empty. The closing is announced once; after its delay, this closes at once.
    void OnEmptied();
    /// `limitEmptyTime` switches `kEmptyLimit` on.
    void Update(int64_t elapsed, bool empty, bool limitEmptyTime);

private:
    std::function<void(Notice)> post_;
    bool hadConnection_ = false;
    bool announced_ = false;
    /// From now on an empty room closes.
    bool armed_ = false;
    int64_t sinceAnnounced_ = 0;
    int64_t emptyFor_ = 0;
};

}  // namespace qv
