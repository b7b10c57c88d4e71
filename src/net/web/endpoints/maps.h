/*
 * Declares the calls about maps, the games made from them and the goods sold in them, as constants
 * that pair request and answer types with a route, a service and a credential. The "map/" and
 * "game/" routes go to `kFile`, the "data/goods/" routes to `kGameData`. `Token` is the usual
 * credential; five of the "map/" routes take `Digest` instead. The constants hold no state between
 * calls, so any order a caller needs, such as making a map before a game from it, is the caller's
 * to keep.
 */
#pragma once

#include "net/protocol/records/game_goods.h"
#include "net/protocol/records/game_service.h"
#include "net/protocol/records/map_service.h"
#include "net/web/shop_res_import.h"

/// An author's maps, games and in-map goods.
namespace qv::ShopResImport {

// Takes `Token`, while the four endpoints that follow take `Digest`.
inline constexpr Endpoint<proto::C2S_GetMyMap, proto::S2C_GetMyMap> GetMyMapLis{"map/self", kFile, Credential::Token};
// "V1" is part of the route and has to stay in it.
inline constexpr Endpoint<proto::C2S_GetOneMyMap, proto::S2C_GetOneMyMap> GetOneMap{"map/infoV1", kFile,
                                                                                    Credential::Digest};
// Concerns a map by itself. `GetGameMapDetail` is a separate call with its own route and records,
// and takes `Token`.
inline constexpr Endpoint<proto::C2S_GetMapDetailInfo, proto::S2C_GetMapDetailInfo> GetMapDetailinfo{
    "map/detail", kFile, Credential::Digest};
// The one endpoint here whose records carry the `C2F` and `F2C` prefixes; the others use `C2S` and
// `S2C`.
inline constexpr Endpoint<proto::C2F_Req_GmSearchAllGame, proto::F2C_Resp_GmSearchAllGame> ReviewSearchGamesinfo{
    "map/gm_all", kFile, Credential::Digest};
// Not a substitute for `UpdateMapinfo`, which has another route, other records and `Token` as its
// credential.
inline constexpr Endpoint<proto::C2S_GmUpdateMapInfo, proto::S2C_GmUpdateMapInfo> GMUpdateMapinfo{
    "map/gm_update", kFile, Credential::Digest};
inline constexpr Endpoint<proto::C2S_Req_CreateMap, proto::S2C_Resp_CreateMap> CreateMap{"map/create", kFile,
                                                                                         Credential::Token};
inline constexpr Endpoint<proto::C2S_UpdateMapInfo, proto::S2C_UpdateMapInfo> UpdateMapinfo{"map/update", kFile,
                                                                                            Credential::Token};
// The last of the `Digest` routes. The other calls on map records, such as "map/getMaxRec" and
// "map/createRecord", take `Token`.
inline constexpr Endpoint<proto::C2S_Req_MapRecordInfo, proto::S2C_Resp_MapRecordInfo> GetMapRecords{
    "map/getrecords", kFile, Credential::Digest};
inline constexpr Endpoint<proto::C2S_Req_GetMaxRecNumber, proto::S2C_Resp_GetMaxRecNumber> GetMapUploadCount{
    "map/getMaxRec", kFile, Credential::Token};
// Sets the selection that `GetMapCurSelect` reads back. The routes, "map/openRec" and
// "map/getCurRec", do not show that they belong together.
inline constexpr Endpoint<proto::C2S_Req_OpenCurrMap, proto::S2C_Resp_OpenCurrMap> SetMapCurSelect{"map/openRec", kFile,
                                                                                                   Credential::Token};
inline constexpr Endpoint<proto::C2S_Req_GetOpenCurrMap, proto::S2C_Resp_GetOpenCurrMap> GetMapCurSelect{
    "map/getCurRec", kFile, Credential::Token};
// Archiving is spread over three routes: this one archives, `MapRecover` restores and
// `DeleteRecovedMap` deletes what was archived.
inline constexpr Endpoint<proto::C2S_Req_ArchiveMap, proto::S2C_Resp_ArchiveMap> MapArchive{"map/archive", kFile,
                                                                                            Credential::Token};
// Makes a record through "map/createRecord", whereas `CreateMap` makes the map itself through
// "map/create".
inline constexpr Endpoint<proto::C2S_Req_CreateMapRecord, proto::S2C_Resp_CreateMapRecord> CreateVersion{
    "map/createRecord", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_Req_RestoreArchiveMap, proto::S2C_Resp_RestoreArchiveMap> MapRecover{
    "map/restoreArchive", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_Req_NoMapFile, proto::S2C_Resp_NoMapFile> UploadMapNoFile{"map/noFile", kFile,
                                                                                               Credential::Token};
// Despite the constant's name, the route and the records speak of deleting an archived map.
inline constexpr Endpoint<proto::C2S_Req_DeleteArchiveMap, proto::S2C_Resp_DeleteArchiveMap> DeleteRecovedMap{
    "map/deleteArchive", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_ShortPublic, proto::S2C_ShortPublic> QuickPulishMap{"map/shortPublic", kFile,
                                                                                         Credential::Token};
// The three region calls have separate routes and record types, so the answer of one cannot be
// read as that of another.
inline constexpr Endpoint<proto::C2S_Req_GetRegionTips, proto::S2C_Resp_GetRegionTips> GetRegionDetail{
    "map/tips", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_Req_GetRegionStateTips, proto::S2C_Resp_GetRegionStateTips> GetRegionStateTips{
    "map/regionTips", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_Req_GetRegionInfo, proto::S2C_Resp_GetRegionInfo> GetRegionInfo{
    "map/regionInfo", kFile, Credential::Token};

// The "game/" routes share the service and the credential of most "map/" routes, so a mixed-up
// route would show only in the record types.
inline constexpr Endpoint<proto::C2S_CreateGameFromMap, proto::S2C_CreateGameFromMap> CreatGame{
    "game/createGame", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_GetGameInfo, proto::S2C_GetGameInfo> GetGameInfo{"game/getGameInfo", kFile,
                                                                                      Credential::Token};
// Its opposite is `RemoveFromGame`, whose route is "game/deleteFromGame".
inline constexpr Endpoint<proto::C2S_AppendMapToGame, proto::S2C_AppendMapToGame> AppendToGame{
    "game/appendToGame", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_DeleteMapFromGame, proto::S2C_DeleteMapFromGame> RemoveFromGame{
    "game/deleteFromGame", kFile, Credential::Token};
// Easily confused with `GetGameMapDetail` and `GetGameMapIds`, but each has its own route and
// answer type.
inline constexpr Endpoint<proto::C2S_GetGameMap, proto::S2C_GetGameMap> GetGameMap{"game/getGameMap", kFile,
                                                                                   Credential::Token};
inline constexpr Endpoint<proto::C2S_GetGameMapDetail, proto::S2C_GetGameMapDetail> GetGameMapDetail{
    "game/getMapDetail", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_GetMyGameList, proto::S2C_GetMyGameList> GetGameLis{"game/getGameList", kFile,
                                                                                         Credential::Token};
inline constexpr Endpoint<proto::C2S_SetGameMasterMap, proto::S2C_SetGameMasterMap> SetMasterMap{
    "game/setMasterMap", kFile, Credential::Token};
inline constexpr Endpoint<proto::C2S_GetGameMapId, proto::S2C_GetGameMapId> GetGameMapIds{"game/getGameMapId", kFile,
                                                                                          Credential::Token};

// The "data/" prefix is shared with the routes of `DataStore`, but these calls go through
// `Endpoint`, so the limits on requests under way in `DataStore::Send` do not apply to them.
inline constexpr Endpoint<proto::C2S_SearchGameGoods, proto::S2C_SearchGameGoods> SearchMapGoods{
    "data/goods/search", kGameData, Credential::Token};
inline constexpr Endpoint<proto::C2S_CreateGameGoods, proto::S2C_CreateGameGoods> CreatMapGoods{
    "data/goods/create", kGameData, Credential::Token};
inline constexpr Endpoint<proto::C2S_DeleteGameGoods, proto::S2C_DeleteGameGoods> DeleteMapGoods{
    "data/goods/del", kGameData, Credential::Token};
// The route says "edit" where the constant says update, just as "del" stands for delete above.
inline constexpr Endpoint<proto::C2S_EditGameGoods, proto::S2C_EditGameGoods> UpdateMapGoods{
    "data/goods/edit", kGameData, Credential::Token};

}  // namespace qv::ShopResImport
