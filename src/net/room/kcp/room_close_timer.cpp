/*
 * Adds up elapsed time until closing is armed, then posts it from that update if the room is
 * empty, else from the release that empties it.
 */
#include "net/room/kcp/room_close_timer.h"

namespace qv {

void RoomCloseTimer::OnEmptied() {
    if (!announced_) {
        announced_ = true;
        post_(Notice::WillClose);
    }
    if (armed_) {
        post_(Notice::CloseNow);
    }
}

void RoomCloseTimer::Update(int64_t elapsed, bool empty, bool limitEmptyTime) {
    if (announced_ && hadConnection_) {
        sinceAnnounced_ += elapsed;
    }
    if (!empty) {
        emptyFor_ = 0;
    } else if (limitEmptyTime) {
        // With the limit off, the count pauses but isn't reset.
        emptyFor_ += elapsed;
    }
    if (!armed_ && (sinceAnnounced_ >= kCloseDelay || emptyFor_ >= kEmptyLimit)) {
        armed_ = true;
        if (empty) {
            post_(Notice::CloseNow);
        }
    }
}

}  // namespace qv
