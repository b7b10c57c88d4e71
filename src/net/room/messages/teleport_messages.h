#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Players are named by account. `ClientPlayerId` is whatever the client wrote: a handler answers the sender that it is
// given. `eventParam` and `eventName` name the script event that receives the answer.

/// MsgTypeC2S_Teleport.
struct CS_TeleportMsg {
    OptionalString placeId;
    OptionalList<std::string> playerIdList;
    OptionalString teleportData;
    bool isPrivate = false;
    OptionalString leaderPlayerId;

    QV_FIELDS(placeId, playerIdList, teleportData, isPrivate, leaderPlayerId)
};

/// MsgTypeC2S_TeleportTo.
struct CS_TeleportToMsg {
    OptionalString placeId;
    OptionalList<std::string> playerIdList;
    OptionalString roomId;
    OptionalString teleportData;
    bool isPrivate = false;
    OptionalString leaderPlayerId;

    QV_FIELDS(placeId, playerIdList, roomId, teleportData, isPrivate, leaderPlayerId)
};

/// MsgTypeC2S_GetPlayerCurrentLocation.
struct CS_GetPlayerCurrentLocation {
    OptionalString Account;
    OptionalString eventParam;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(Account, eventParam, ClientPlayerId)
};

/// MsgTypeC2S_GetTeleportData.
struct CS_GetTeleportData {
    OptionalString playerId;
    OptionalString eventName;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(playerId, eventName, ClientPlayerId)
};

/// MsgTypeC2S_DeleteTeleportData.
struct CS_DeleteTeleportData {
    OptionalString account;
    OptionalString eventName;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(account, eventName, ClientPlayerId)
};

/// MsgTypeC2S_PlayerArrived.
struct CS_PlayerArrived {
    OptionalString account;

    QV_FIELDS(account)
};

/// MsgTypeS2C_Teleport: the room that the receiver is to enter.
struct SC_ChangeSceneMsg {
    OptionalString psAddr;  ///< Host and port, joined by a colon.
    uint64_t roomId = 0;
    int32_t batMode = 0;  ///< An EnumBattleMode.
    uint32_t matchTimeStamp = 0;
    uint64_t gameId = 0;
    uint64_t mapGuid = 0;
    OptionalString mapName;
    OptionalString mapFileName;
    OptionalString mapFileMd5;
    OptionalString mapThumb;
    OptionalString authorAccount;
    OptionalString fileServerAddr;
    OptionalString forumServerAddr;
    OptionalString dataServerAddr;
    OptionalString matchServerAddr;
    OptionalString enCdnAddr;
    OptionalString cnCdnAddr;
    OptionalString sign;  ///< The receiver's own, and never logged.
    uint32_t screenType = 0;
    OptionalString mapCreateUserNickName;
    OptionalString mapCreateUserHeadUrl;
    OptionalString gameName;

    QV_FIELDS(psAddr, roomId, batMode, matchTimeStamp, gameId, mapGuid, mapName, mapFileName, mapFileMd5, mapThumb,
              authorAccount, fileServerAddr, forumServerAddr, dataServerAddr, matchServerAddr, enCdnAddr, cnCdnAddr,
              sign, screenType, mapCreateUserNickName, mapCreateUserHeadUrl, gameName)
};

/// MsgTypeS2C_TeleportFailed.
struct S2C_TeleportFailed {
    uint32_t errcode = 0;  ///< A RESP.
    OptionalList<std::string> userlist;

    QV_FIELDS(errcode, userlist)
};

/// MsgTypeS2C_GetPlayerCurrentLocation.
struct SC_GetPlayerCurrentLocation {
    OptionalString eventParam;
    uint64_t mapGuid = 0;
    uint64_t roomId = 0;

    QV_FIELDS(eventParam, mapGuid, roomId)
};

/// MsgTypeS2C_GetTeleportData.
struct SC_GetTeleportData {
    OptionalString eventParam;
    int32_t errCode = 0;  ///< A GameDataErrorCode.
    OptionalString strData;

    QV_FIELDS(eventParam, errCode, strData)
};

/// MsgTypeS2C_DeleteTeleportData.
struct SC_DeleteTeleportData {
    OptionalString eventParam;
    int32_t errCode = 0;  ///< A GameDataErrorCode.

    QV_FIELDS(eventParam, errCode)
};

/// MsgTypeS2C_PlayerArrived.
struct SC_PlayerArrived {
    OptionalString account;

    QV_FIELDS(account)
};

}  // namespace qv
