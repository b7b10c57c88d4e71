#include "net/room/seat_sign.h"

#include <fmt/format.h>

#include <random>

#include "core/helpers/digest.h"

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

/// Takes as long for every pair of the same length, so that timing tells nothing of how much was right.
bool SameInConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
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
    return SameInConstantTime(sign.substr(dot + 1), Signed(key, sign.substr(0, dot), account, roomId));
}

}  // namespace qv::SeatSign
