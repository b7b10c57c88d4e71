#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

/// The proof that the match gave an account a seat in a room: a visit number of its own, a ".", and a keyed hash of
/// the account, the room and the visit under the key that the match server and the room servers share. Each visit
/// signs anew, so that what concerns an earlier visit of the same account can be told apart.
namespace SeatSign {

/// A sign for a new visit. An empty key signs nothing and gives an empty sign.
std::string Make(std::string_view key, std::string_view account, uint64_t roomId);
/// Whether `sign` was made under `key` for that account and room. Never for an empty key.
bool Matches(std::string_view key, std::string_view sign, std::string_view account, uint64_t roomId);

}  // namespace SeatSign

}  // namespace qv
