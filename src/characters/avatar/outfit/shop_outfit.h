#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/protocol/records/outfit.h"

namespace qv {

class QVAvatar;

/// Dresses an avatar in what its player has chosen in the shop. The items arrive later, in any order.
namespace ShopOutfit {

/// The player for whom the store is asked.
struct Customer {
    std::string account;
    std::string md5;
};

/// Puts on every item of the suit, and gives the body its colour and proportions. Its animations are not used here.
/// Each item that it puts on keeps the kind it was worn as in its `scendMenu`, so 110000 reads 110 afterwards.
void SetShopResource(QVAvatar& avatar, proto::SuitItem& suit, const Customer& customer);

/// Whether a file name that a client sent stays inside the store: not empty, without separators or "..".
bool IsPlainName(std::string_view file);

/// The kind of an item as the outfit knows it, from any of the shop's menu numbers for it.
int32_t NormalizeKind(int32_t scendMenu);

}  // namespace ShopOutfit
}  // namespace qv
