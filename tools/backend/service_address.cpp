/*
 * Turns a textual listening address and port into a socket address, without looking up names.
 */
#include "backend/service_address.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <stdexcept>

namespace qv::backend {

sockaddr_in ServiceAddress::ToNative() const {
    sockaddr_in native{};
    native.sin_family = AF_INET;
    native.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton returns 0 for text such as "localhost" or "::1", so both throw.
    if (inet_pton(AF_INET, listen.c_str(), &native.sin_addr) != 1) {
        throw std::runtime_error(fmt::format("{} is no numeric IPv4 address to listen at", listen));
    }
    return native;
}

}  // namespace qv::backend
