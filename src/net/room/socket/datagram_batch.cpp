#include "net/room/socket/datagram_batch.h"

#include <netinet/udp.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace qv {
namespace {

/// Each receive slot starts on a page of its own, so that a short datagram fills one page.
constexpr size_t kSlotStride = 64 * 1024;
static_assert(kSlotStride >= UdpSocket::kMaxDatagram);

/// A target's datagrams in a row are cut by the system only while they are this few. The system charges a receiver
/// on the same host a little more of its buffer for each datagram cut from a run than for one sent alone, so a burst
/// as large as a peer's receive window, a joiner's snapshot, would overflow a buffer that holds it when sent one by
/// one. A running room's flushes are two or three datagrams each.
constexpr size_t kMaxCutStretch = 8;
/// A buffer to be cut travels as one datagram through the stack, so it is bounded as one: what an IPv4 datagram
/// holds after its heads.
constexpr size_t kMaxRunBytes = 65'507;

}  // namespace

struct alignas(cmsghdr) UdpSendBatch::Control {
    uint8_t bytes[CMSG_SPACE(sizeof(uint16_t))];
};

UdpSendBatch::UdpSendBatch() = default;
UdpSendBatch::~UdpSendBatch() = default;

void UdpSendBatch::Add(const EndPoint& target, std::initializer_list<ByteView> parts) {
    Datagram& datagram = datagrams_.emplace_back(Datagram{.offset = bytes_.size(), .length = 0, .addressLength = 0});
    for (const ByteView part : parts) {
        bytes_.insert(bytes_.end(), part.begin(), part.end());
        datagram.length += part.size();
    }
    if (addresses_.size() < datagrams_.size()) addresses_.resize(datagrams_.size());
    datagram.addressLength = target.ToNative(addresses_[datagrams_.size() - 1]);
}

void UdpSendBatch::Clear() {
    bytes_.clear();
    datagrams_.clear();
}

bool UdpSendBatch::SameTarget(size_t a, size_t b) const {
    return datagrams_[a].addressLength == datagrams_[b].addressLength &&
           std::memcmp(&addresses_[a], &addresses_[b], datagrams_[a].addressLength) == 0;
}

// The system cuts a buffer into pieces of the length that it is told, the last taking what is left; so a run has
// datagrams as long as its first, but for a last one that is shorter and ends it. The datagrams of a run lie one after
// another in the batch's bytes.
size_t UdpSendBatch::RunFrom(size_t first, size_t end) const {
    const size_t length = datagrams_[first].length;
    size_t count = 1;
    size_t bytes = length;
    // Nothing follows a datagram of no bytes, which would leave no trace in the buffer.
    if (length == 0) return count;
    for (size_t next = first + 1; next < end; ++next) {
        const size_t more = datagrams_[next].length;
        if (more == 0 || more > length || bytes + more > kMaxRunBytes) break;
        ++count;
        bytes += more;
        if (more < length) break;
    }
    return count;
}

size_t UdpSendBatch::Prepare(size_t first, bool segment, size_t most) {
    const size_t room = std::min(datagrams_.size() - first, most);
    pieces_.resize(room);
    messages_.resize(room);
    ends_.resize(room);
    controls_.resize(room);
    // The datagrams to one target in a row, and whether they may be cut from runs.
    size_t stretchEnd = first;
    bool cut = false;
    size_t count = 0;
    for (size_t next = first; next < datagrams_.size() && count < room; ++count) {
        if (next == stretchEnd) {
            size_t start = next;
            while (start > 0 && SameTarget(start - 1, next)) --start;
            while (stretchEnd < datagrams_.size() && SameTarget(stretchEnd, next)) ++stretchEnd;
            cut = segment && stretchEnd - start <= kMaxCutStretch;
        }
        const size_t run = cut ? RunFrom(next, stretchEnd) : 1;
        const Datagram& head = datagrams_[next];
        const Datagram& last = datagrams_[next + run - 1];
        pieces_[count] = {.iov_base = bytes_.data() + head.offset, .iov_len = last.offset + last.length - head.offset};
        mmsghdr& message = messages_[count];
        message = {};
        message.msg_hdr.msg_name = &addresses_[next];
        message.msg_hdr.msg_namelen = head.addressLength;
        message.msg_hdr.msg_iov = &pieces_[count];
        message.msg_hdr.msg_iovlen = 1;
        if (run > 1) {
            Control& control = controls_[count];
            message.msg_hdr.msg_control = control.bytes;
            message.msg_hdr.msg_controllen = sizeof(control.bytes);
            cmsghdr* note = CMSG_FIRSTHDR(&message.msg_hdr);
            note->cmsg_level = SOL_UDP;
            note->cmsg_type = UDP_SEGMENT;
            note->cmsg_len = CMSG_LEN(sizeof(uint16_t));
            const auto length = static_cast<uint16_t>(head.length);
            std::memcpy(CMSG_DATA(note), &length, sizeof(length));
        }
        next += run;
        ends_[count] = next;
    }
    return count;
}

UdpReceiveBatch::UdpReceiveBatch(size_t slots) : slots_(slots), addresses_(slots), pieces_(slots), messages_(slots) {
    void* memory = mmap(nullptr, slots * kSlotStride, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    memory_ = static_cast<uint8_t*>(memory);
    for (size_t i = 0; i < slots_; ++i) {
        pieces_[i] = {.iov_base = memory_ + i * kSlotStride, .iov_len = UdpSocket::kMaxDatagram};
        messages_[i] = {};
        messages_[i].msg_hdr.msg_name = &addresses_[i];
        messages_[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
    }
}

UdpReceiveBatch::~UdpReceiveBatch() {
    munmap(memory_, slots_ * kSlotStride);
}

// Most receives find nothing or a datagram or two, so only the slots that the last one filled are made ready again:
// of a slot's message the system changes no more than the lengths of the address and the datagram and the flags,
// and the length of the datagram is what it writes.
mmsghdr* UdpReceiveBatch::Messages() {
    for (size_t i = 0; i < received_; ++i) {
        messages_[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
    }
    received_ = 0;
    return messages_.data();
}

UdpSocket::Datagram UdpReceiveBatch::operator[](size_t index) const {
    return {EndPoint::FromNative(addresses_[index]), ByteView(memory_ + index * kSlotStride, messages_[index].msg_len)};
}

}  // namespace qv
