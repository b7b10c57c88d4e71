#pragma once

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class GameDataService;
class GameShop;

/// "data/clear" (`C2D_ClearGameData`): drops what the editor's test runs of a game have stored and what its account
/// bought in them, for a signed-in account.
class EditorTestData {
public:
    EditorTestData(Server& server, const Accounts& accounts, GameDataService& data, GameShop& shop);

private:
    const Accounts& accounts_;
    GameDataService& data_;
    GameShop& shop_;
};

}  // namespace qv::backend
