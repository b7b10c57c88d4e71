#pragma once

#include "backend/accounts.h"
#include "backend/store_catalogue.h"

namespace qv::backend {

/// Changes the outfit that a signed-in user wears in every game from then on: an item of the store put on in its
/// kind's place, and the body's colour and proportions. The next match hands out the changed outfit.
///
///     outfit/userItem               "account", "token": M2C_RespUserItem with the outfit worn now
///     outfit/updateUserOutfits      C2M_ReqUpdateUserOutfits: `ItemId` is the item's resource id in the store
///     outfit/updateBodyScaleParam   C2M_ReqUpdateBodyScaleParam: `EBST_Color` takes the colour, any other type the
///                                   proportions, all from `ScaleData`
class OutfitService {
public:
    OutfitService(Server& server, Accounts& accounts, const StoreCatalogue& store);
};

}  // namespace qv::backend
