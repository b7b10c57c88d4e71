#pragma once

#include <netinet/in.h>

#include <string>

namespace qv::backend {

/// Where one of the backend's services listens, and the host under which the settings that it hands out name it.
struct ServiceAddress {
    static constexpr const char* kLoopback = "127.0.0.1";
    static constexpr const char* kEveryAddress = "0.0.0.0";

    /// A numeric IPv4 address of this machine; "0.0.0.0" takes every one.
    std::string listen = kLoopback;
    /// The name or address under which others reach this machine; empty names the listening address.
    std::string advertised;
    /// 0 takes a free port.
    int port = 0;

    /// What the settings name: the advertised host, else the listening address, else loopback.
    std::string Host() const { return !advertised.empty() ? advertised : Local(); }
    /// Where this process reaches the service itself.
    std::string Local() const { return listen == kEveryAddress ? kLoopback : listen; }
    /// The same service at another port.
    ServiceAddress At(int otherPort) const { return {listen, advertised, otherPort}; }
    /// The address to bind, with the port. Throws std::runtime_error unless `listen` is a numeric IPv4 address.
    sockaddr_in ToNative() const;
};

}  // namespace qv::backend
