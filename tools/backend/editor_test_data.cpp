#include "backend/editor_test_data.h"

#include "backend/accounts.h"
#include "backend/game_data_service.h"
#include "backend/game_shop.h"

namespace qv::backend {

EditorTestData::EditorTestData(Server& server, const Accounts& accounts, GameDataService& data, GameShop& shop)
    : accounts_(accounts), data_(data), shop_(shop) {
    server.OnRecord<proto::C2D_ClearGameData>("data/clear", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account, asked.token)) {
            return proto::D2C_ClearGameData{proto::FileErrorCode::AuthError, asked.EventParam};
        }
        data_.ClearTestData(asked.mapGuid);
        shop_.ClearTestPurchases(asked.account);
        return proto::D2C_ClearGameData{.EventParam = asked.EventParam};
    });
}

}  // namespace qv::backend
