// Datagrams from a peer, through KCP and the framing of the messages that it carries. The input is a list of
// datagrams, each after a byte with its length.

#include "engine/base/decode_error.h"
#include "net/room/kcp/kcp.h"
#include "net/room/kcp/session_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    constexpr uint32_t kConversation = 0x01020304;
    size_t sent = 0;
    Kcp kcp(kConversation, {}, [&](ByteView datagram) { sent += datagram.size(); });
    SessionFrameReader frames;
    uint32_t now = 0;
    for (ByteView rest(data, size); !rest.empty();) {
        const size_t length = std::min<size_t>(rest[0], rest.size() - 1);
        kcp.Input(rest.subspan(1, length), now);
        rest = rest.subspan(1 + length);
        now += 10;
        kcp.Update(now);
        try {
            while (const auto message = kcp.Receive()) frames.Process(*message, [](auto&&...) {});
        } catch (const DecodeError&) {
            frames = {};
        }
    }
    return 0;
}
