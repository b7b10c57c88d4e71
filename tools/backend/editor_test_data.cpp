#include "backend/editor_test_data.h"

#include "backend/accounts.h"
#include "backend/data_store_rights.h"
#include "backend/game_data_service.h"
#include "backend/game_shop.h"

namespace qv::backend {

EditorTestData::EditorTestData(Server& server, const Accounts& accounts, const DataStoreRights& rights,
                               GameDataService& data, GameShop& shop)
    : accounts_(accounts), rights_(rights), data_(data), shop_(shop) {
    server.OnRecord<proto::C2D_ClearGameData>("data/clear", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account, asked.token) ||
            !rights_.IsAuthor(asked.account, static_cast<uint64_t>(asked.mapGuid))) {
            return proto::D2C_ClearGameData{proto::FileErrorCode::AuthError, asked.EventParam};
        }
        data_.ClearTestData(asked.mapGuid);
        shop_.ClearTestPurchases(asked.account);
        return proto::D2C_ClearGameData{.EventParam = asked.EventParam};
    });
}

}  // namespace qv::backend
