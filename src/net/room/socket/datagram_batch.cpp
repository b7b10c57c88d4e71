#include "net/room/socket/datagram_batch.h"

#include <sys/mman.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

namespace qv {
namespace {

/// Each receive slot starts on a page of its own, so that a short datagram fills one page.
constexpr size_t kSlotStride = 64 * 1024;
static_assert(kSlotStride >= UdpSocket::kMaxDatagram);

}  // namespace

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

mmsghdr* UdpSendBatch::Messages(size_t first) {
    pieces_.resize(datagrams_.size());
    messages_.resize(datagrams_.size());
    for (size_t i = first; i < datagrams_.size(); ++i) {
        pieces_[i] = {.iov_base = bytes_.data() + datagrams_[i].offset, .iov_len = datagrams_[i].length};
        messages_[i] = {};
        messages_[i].msg_hdr.msg_name = &addresses_[i];
        messages_[i].msg_hdr.msg_namelen = datagrams_[i].addressLength;
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
    }
    return messages_.data() + first;
}

UdpReceiveBatch::UdpReceiveBatch(size_t slots) : slots_(slots), addresses_(slots), pieces_(slots), messages_(slots) {
    void* memory = mmap(nullptr, slots * kSlotStride, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    memory_ = static_cast<uint8_t*>(memory);
}

UdpReceiveBatch::~UdpReceiveBatch() {
    munmap(memory_, slots_ * kSlotStride);
}

mmsghdr* UdpReceiveBatch::Messages() {
    received_ = 0;
    for (size_t i = 0; i < slots_; ++i) {
        pieces_[i] = {.iov_base = memory_ + i * kSlotStride, .iov_len = UdpSocket::kMaxDatagram};
        messages_[i] = {};
        messages_[i].msg_hdr.msg_name = &addresses_[i];
        messages_[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        messages_[i].msg_hdr.msg_iov = &pieces_[i];
        messages_[i].msg_hdr.msg_iovlen = 1;
    }
    return messages_.data();
}

UdpSocket::Datagram UdpReceiveBatch::operator[](size_t index) const {
    return {EndPoint::FromNative(addresses_[index]), ByteView(memory_ + index * kSlotStride, messages_[index].msg_len)};
}

}  // namespace qv
