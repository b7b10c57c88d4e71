/*
 * Converts end points to and from the system's socket addresses, resolves host names and formats
 * the result as text. The family decides how many address bytes count, 4 or 16. Ports are in host
 * order here and in network order in the native form.
 */
#include "net/room/socket/end_point.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <fmt/format.h>

namespace qv {

std::vector<EndPoint> EndPoint::Resolve(const std::string& host, int port) {
    addrinfo hints{};
    // Naming one socket type keeps getaddrinfo from listing an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* first = nullptr;
    // The range is tested before the port is narrowed to 16 bits, where 70000 would become 4464. A
    // bad port and a failed lookup both give an empty list.
    if (port < 0 || port > UINT16_MAX || getaddrinfo(host.c_str(), nullptr, &hints, &first) != 0) {
        return {};
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(first, freeaddrinfo);

    std::vector<EndPoint> found;
    for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
        sockaddr_storage native{};
        std::memcpy(&native, entry->ai_addr, entry->ai_addrlen);
        found.push_back(FromNative(native));
        // The lookup was given no service, so its entries carry no port of their own.
        found.back().port = static_cast<uint16_t>(port);
    }
    // A stable sort groups the families yet keeps the resolver's order of preference within each.
    std::ranges::stable_sort(found, {}, &EndPoint::family);
    return found;
}

EndPoint EndPoint::FromNative(const sockaddr_storage& native) {
    EndPoint point;
    if (native.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(native);
        point.family = AddressFamily::IPv6;
        point.port = ntohs(v6.sin6_port);
        std::memcpy(point.address.data(), &v6.sin6_addr, sizeof(v6.sin6_addr));
    } else {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(native);
        point.port = ntohs(v4.sin_port);
        std::memcpy(point.address.data(), &v4.sin_addr, sizeof(v4.sin_addr));
    }
    return point;
}

uint32_t EndPoint::ToNative(sockaddr_storage& native) const {
    // UdpSendBatch::SameTarget compares these bytes with memcmp, so padding left unzeroed could
    // make equal targets differ.
    native = {};
    if (family == AddressFamily::IPv6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(native);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        std::memcpy(&v6.sin6_addr, address.data(), sizeof(v6.sin6_addr));
        return sizeof(v6);
    }
    auto& v4 = reinterpret_cast<sockaddr_in&>(native);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    std::memcpy(&v4.sin_addr, address.data(), sizeof(v4.sin_addr));
    return sizeof(v4);
}

std::string EndPoint::AddressText() const {
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family == AddressFamily::IPv6 ? AF_INET6 : AF_INET, address.data(), text, sizeof(text));
    return text;
}

std::string EndPoint::ToString() const {
    // Brackets keep the colons of an IPv6 address apart from the port's, as in [::1]:80.
    return family == AddressFamily::IPv6 ? fmt::format("[{}]:{}", AddressText(), port)
                                         : fmt::format("{}:{}", AddressText(), port);
}

}  // namespace qv
