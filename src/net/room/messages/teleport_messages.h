/*
 * Declares the messages by which a client asks for players to be moved between rooms or works with
 * the data kept for a teleport, together with the server's answers. The CS_ records go under
 * MsgTypeC2S_ kinds, the SC_ and S2C_ ones under MsgTypeS2C_ kinds. The location and teleport-data
 * requests name a script event, and their answers carry that name in `eventParam`, which is how an
 * answer finds its script. The server's records here use QV_FIELDS rather than QV_SERVER_FIELDS,
 * so they declare no kNilError.
 */
#pragma once

#include "net/room/messages/message_record.h"

namespace qv {

// Players are named by account. `ClientPlayerId` is whatever the client wrote: a handler answers the sender that it is
// given. `eventParam` and `eventName` name the script event that receives the answer.

struct CS_TeleportMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_Teleport;

    OptionalString placeId;
    OptionalList<std::string> playerIdList;
    OptionalString teleportData;
    bool isPrivate = false;
    OptionalString leaderPlayerId;

    QV_FIELDS(placeId, playerIdList, teleportData, isPrivate, leaderPlayerId)
};

// CS_TeleportMsg with a room named as well. `roomId` stands third in the field list, before
// `teleportData`, so this is not the shorter record with a field added at its end.
struct CS_TeleportToMsg {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_TeleportTo;

    OptionalString placeId;
    OptionalList<std::string> playerIdList;
    // Text here, while SC_ChangeSceneMsg and SC_GetPlayerCurrentLocation hold a room id as a
    // uint64_t; passing one to the other takes a conversion.
    OptionalString roomId;
    OptionalString teleportData;
    bool isPrivate = false;
    OptionalString leaderPlayerId;

    QV_FIELDS(placeId, playerIdList, roomId, teleportData, isPrivate, leaderPlayerId)
};

struct CS_GetPlayerCurrentLocation {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_GetPlayerCurrentLocation;

    OptionalString Account;
    OptionalString eventParam;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(Account, eventParam, ClientPlayerId)
};

struct CS_GetTeleportData {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_GetTeleportData;

    OptionalString playerId;
    // The answer, SC_GetTeleportData, holds this name as `eventParam`.
    OptionalString eventName;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(playerId, eventName, ClientPlayerId)
};

struct CS_DeleteTeleportData {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_DeleteTeleportData;

    OptionalString account;
    OptionalString eventName;
    int32_t ClientPlayerId = 0;

    QV_FIELDS(account, eventName, ClientPlayerId)
};

// Has neither an event name nor a ClientPlayerId, unlike the three requests above it;
// SC_PlayerArrived is just as bare.
struct CS_PlayerArrived {
    static constexpr MsgType kKind = MsgType::MsgTypeC2S_PlayerArrived;

    OptionalString account;

    QV_FIELDS(account)
};

/// The room that the receiver is to enter.
struct SC_ChangeSceneMsg {
    // The kind says teleport where the record's name says scene change; S2C_TeleportFailed has a
    // kind of its own.
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_Teleport;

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

struct S2C_TeleportFailed {
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_TeleportFailed;

    // Unsigned, and from another set of codes than the signed `errCode` of the teleport-data
    // answers, so one lookup cannot serve both.
    uint32_t errcode = 0;  ///< A RESP.
    OptionalList<std::string> userlist;

    QV_FIELDS(errcode, userlist)
};

// Has no error code, unlike the teleport-data answers; a record left at its defaults holds 0 for
// both ids.
struct SC_GetPlayerCurrentLocation {
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_GetPlayerCurrentLocation;

    OptionalString eventParam;
    uint64_t mapGuid = 0;
    uint64_t roomId = 0;

    QV_FIELDS(eventParam, mapGuid, roomId)
};

struct SC_GetTeleportData {
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_GetTeleportData;

    OptionalString eventParam;
    int32_t errCode = 0;  ///< A GameDataErrorCode.
    OptionalString strData;

    QV_FIELDS(eventParam, errCode, strData)
};

// The same beginning as SC_GetTeleportData, without the data.
struct SC_DeleteTeleportData {
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_DeleteTeleportData;

    OptionalString eventParam;
    int32_t errCode = 0;  ///< A GameDataErrorCode.

    QV_FIELDS(eventParam, errCode)
};

struct SC_PlayerArrived {
    static constexpr MsgType kKind = MsgType::MsgTypeS2C_PlayerArrived;

    OptionalString account;

    QV_FIELDS(account)
};

}  // namespace qv
