/*
 * Generates the conversions between the friend records and JSON. friends.cpp parses web answers
 * with them and writes the invitation that is sent in chat. They stand in the records' own
 * namespace, where the JSON library finds them by argument-dependent lookup.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "online/social/friend_records.h"

// The JSON of the friend records, with their fields' names as keys. Kept out of friend_records.h, which script
// bindings include.
namespace qv {

// A missing key leaves the field at its default: {"PlayerUid":"7"} gives that one text and eight
// empty ones. A value of another type throws. A field not listed here is neither read nor written.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FriendListItem, PlayerUid, IMUserId, HeadIcon, PlayerName, Gender,
                                                PlayerState, RoomId, RoomName, AddDate)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FriendApplyListItem, PlayerUid, IMUserId, HeadIcon, PlayerName, Gender,
                                                ApplyDate, ApplyNote)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FriendUserCode, OpenId, UserCode, Nick, Gender, HeadIcon)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FriendStatusInfo, flag, nick, mapName, dt, introduction, mapId,
                                                userCode, openId, roomId, thumbFileName, mapMd5, mapScreenSchema,
                                                playNum)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FriendInviteInfo, mapId, roomId, owner, mapCreateUserNickName, mapName,
                                                mapMd5, mapScreenSchema, thumb270x153, playNum, collectNum,
                                                mapCreateUserHeadUrl, targetFriend, InviteTarget)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(MqttChatFriendEventArgs, userId, username, usernick, relation, mobile,
                                                email, avatarUrl, pendantUrl, sigContent, gender, colorname, addDate)

}  // namespace qv
