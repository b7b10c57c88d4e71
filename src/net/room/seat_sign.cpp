#include "net/room/seat_sign.h"

#include <fmt/format.h>

#include <random>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"

namespace qv::SeatSign {
namespace {

/// The room comes last, as digits after the last NUL, so no two accounts and rooms give the same message.
std::string Signed(std::string_view key, std::string_view visit, std::string_view account, uint64_t roomId) {
    std::string message(visit);
    message += '\0';
    message += account;
    message += '\0';
    message += std::to_string(roomId);
    return HmacSha256Base64(key, message);
}

}  // namespace

std::string Make(std::string_view key, std::string_view account, uint64_t roomId) {
    if (key.empty()) return {};
    std::random_device random;
    const std::string visit = fmt::format("{:08x}{:08x}", random(), random());
    return visit + "." + Signed(key, visit, account, roomId);
}

bool Matches(std::string_view key, std::string_view sign, std::string_view account, uint64_t roomId) {
    const size_t dot = sign.find('.');
    if (key.empty() || dot == std::string_view::npos) return false;
    return IsSameSecret(sign.substr(dot + 1), Signed(key, sign.substr(0, dot), account, roomId));
}

}  // namespace qv::SeatSign
