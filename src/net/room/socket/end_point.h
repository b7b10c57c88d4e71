#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

struct sockaddr_storage;

namespace qv {

enum class AddressFamily : uint8_t { IPv4, IPv6 };

/// An IP address and a port.
struct EndPoint {
    AddressFamily family = AddressFamily::IPv4;
    /// In network order; an IPv4 address fills the first four bytes.
    std::array<uint8_t, 16> address{};
    uint16_t port = 0;

    /// Every local IPv4 address. Binding to port 0 picks a free one.
    static EndPoint Any(uint16_t port) { return {.port = port}; }
    static EndPoint Loopback(uint16_t port) { return {.address = {127, 0, 0, 1}, .port = port}; }

    /// The addresses of a host name or numeric address, IPv4 first because that is what our servers listen on.
    /// Waits for the resolver. Empty when there are none or the port is no port.
    static std::vector<EndPoint> Resolve(const std::string& host, int port);

    static EndPoint FromNative(const sockaddr_storage& native);
    /// Returns the length of the address written.
    uint32_t ToNative(sockaddr_storage& native) const;

    std::string AddressText() const;
    /// "127.0.0.1:7000" or "[::1]:7000".
    std::string ToString() const;

    auto operator<=>(const EndPoint&) const = default;
};

}  // namespace qv
