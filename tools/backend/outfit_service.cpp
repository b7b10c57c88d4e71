/*
 * Serves a signed-in user's outfit and changes it, by one garment or one set of body values at a
 * time. SignIn hands back a copy of the user; an update route edits that copy through PutOn or
 * ChangeScale, makes sure that it has a body and passes it to accounts.Add, without which the
 * change would be lost. The handlers refer to the accounts and the store rather than to this
 * object, so it is those two that must outlive the routes.
 */
#include "backend/outfit_service.h"

#include "net/protocol/records/outfit_service.h"
#include "net/protocol/records/result_codes.h"

namespace qv::backend {
namespace {

using namespace proto;

/// The kinds of item that an outfit's clothing holds, by the store's tags.
enum ItemKind : int32_t { kShirt = 110, kPants = 111, kShoes = 112 };

/// An outfit of the service always has its body, which a game needs before it dresses anything.
void GiveBody(SuitItem& suit) {
    if (!suit.BodyData) suit.BodyData = BodyPartData{};
}

bool PutOn(SuitItem& suit, const ResourceInfo& item) {
    // The tag selects a member of ClothingPart, so that the single assignment below serves all
    // three garments.
    Nested<PlayResourceInfo> ClothingPart::*slot = nullptr;
    switch (item.resTags) {
        case kShirt: slot = &ClothingPart::Coat; break;
        case kPants: slot = &ClothingPart::Pants; break;
        case kShoes: slot = &ClothingPart::Shoe; break;
        // Returning before the suit is touched leaves it unchanged for an item of another kind.
        default: return false;
    }
    // Either layer may be empty and must exist before the slot is written through it. Layers that
    // exist are kept, so garments in the other slots stay on.
    if (!suit.ClothData) suit.ClothData = ClothingPartData{};
    if (!suit.ClothData->Cloth) suit.ClothData->Cloth = ClothingPart{};
    constexpr int32_t kByResourceId = 1;
    (*suit.ClothData->Cloth).*slot = PlayResourceInfo{.id = item.resGuid,
                                                      .name = item.resourceName,
                                                      .scendMenu = item.resTags,
                                                      .uniqueId = std::to_string(item.resGuid),
                                                      .idType2 = kByResourceId};
    return true;
}

// Copies one half of the scale and leaves the other alone. Any type but EBST_Color copies the six
// measures together, so a request that alters Height alone must still carry the current values of
// the other five.
void ChangeScale(BodyScale& worn, const BodyScale& asked, EnumBodyScaleType type) {
    if (type == EnumBodyScaleType::EBST_Color) {
        worn.ColorR = asked.ColorR, worn.ColorG = asked.ColorG, worn.ColorB = asked.ColorB;
        return;
    }
    worn.Scale = asked.Scale, worn.Height = asked.Height, worn.FitAndThin = asked.FitAndThin;
    worn.HeadHigh = asked.HeadHigh, worn.Arms = asked.Arms, worn.Legs = asked.Legs;
}

}  // namespace

OutfitService::OutfitService(Server& server, Accounts& accounts, const StoreCatalogue& store) {
    server.On("outfit/userItem", [&accounts](const Request& request) {
        const std::optional<User> user = accounts.SignIn(request.Param("account"), request.Param("token"));
        if (!user) return Reply::Of(M2C_RespUserItem{.Result = Code(RESP::EC_REQ_ITEM_DATA_FAILED)});
        return Reply::Of(M2C_RespUserItem{.Result = Code(RESP::EC_REQUEST_ITEMDATA_OK), .CurUseSuit = user->suit});
    });
    server.OnRecord<C2M_ReqUpdateUserOutfits>("outfit/updateUserOutfits", [&accounts, &store](const auto& asked) {
        // The answer starts as a failure, which a failed sign-in returns as it stands.
        M2C_RespUpdateUserOutfits answer{.Result = Code(RESP::EC_REQ_UPDATE_OUTFITS_ITEM_FAILED)};
        std::optional<User> user = accounts.SignIn(asked.Account, asked.Token);
        if (!user) return answer;
        const std::optional<ResourceInfo> item = store.Get(static_cast<int64_t>(asked.ItemId));
        // An id that the store lacks and an item that PutOn has no slot for get the same code.
        if (!item || !PutOn(user->suit, *item)) {
            answer.Result = Code(RESP::EC_REQ_UPDATE_OUTFITS_ITEM_NOT_EXIST);
            return answer;
        }
        GiveBody(user->suit);
        accounts.Add(*user);
        return M2C_RespUpdateUserOutfits{.Result = Code(RESP::EC_REQ_UPDATE_OUTFITS_ITEM_OK), .CurUseSuit = user->suit};
    });
    server.OnRecord<C2M_ReqUpdateBodyScaleParam>("outfit/updateBodyScaleParam", [&accounts](const auto& asked) {
        std::optional<User> user = accounts.SignIn(asked.Account, asked.Token);
        if (!user || !asked.ScaleData) {
            return M2C_RespUpdateBodyScaleParam{.Result = Code(RESP::EC_REQ_UpdateBodyScaleParam_FAILED)};
        }
        // A body that has none yet starts from the figure's own skin and proportions, so that changing one of the two
        // leaves the other as it was seen.
        if (!user->suit.ScaleData) {
            // ChangeScale writes through ScaleData, so it must be filled first. If the first
            // request sets the colour to 10, 20, 30, the stored scale has that colour and all six
            // measures at 100.
            user->suit.ScaleData = BodyScale{.ColorR = 253,
                                             .ColorG = 192,
                                             .ColorB = 155,
                                             .Scale = 100,
                                             .Height = 100,
                                             .FitAndThin = 100,
                                             .HeadHigh = 100,
                                             .Arms = 100,
                                             .Legs = 100};
        }
        ChangeScale(*user->suit.ScaleData, *asked.ScaleData, asked.ScaleType);
        GiveBody(user->suit);
        accounts.Add(*user);
        // The reply carries the whole stored scale, colour and measures, whichever half was
        // changed.
        return M2C_RespUpdateBodyScaleParam{.Result = Code(RESP::EC_REQ_UpdateBodyScaleParam_OK),
                                            .ScaleData = user->suit.ScaleData};
    });
}

}  // namespace qv::backend
