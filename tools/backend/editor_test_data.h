#pragma once

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class DataStoreRights;
class GameDataService;
class GameShop;

/// "data/clear" (`C2D_ClearGameData`): drops what the editor's test runs of a game have stored and what its account
/// bought in them, for the signed-in author of the game.
class EditorTestData {
public:
    EditorTestData(Server& server, const Accounts& accounts, const DataStoreRights& rights, GameDataService& data,
                   GameShop& shop);

private:
    const Accounts& accounts_;
    const DataStoreRights& rights_;
    GameDataService& data_;
    GameShop& shop_;
};

}  // namespace qv::backend
