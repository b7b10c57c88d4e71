#pragma once

#include <cstdint>
#include <string>

namespace qv {

/// A friend as the IM service lists it. All texts.
struct FriendListItem {
    std::string PlayerUid, IMUserId, HeadIcon, PlayerName, Gender, PlayerState, RoomId, RoomName, AddDate;
};

/// A friend application that this user has received.
struct FriendApplyListItem {
    std::string PlayerUid, IMUserId, HeadIcon, PlayerName, Gender, ApplyDate, ApplyNote;
};

/// A player whose user code is known.
struct FriendUserCode {
    std::string OpenId, UserCode, Nick, Gender, HeadIcon;
};

/// Where a friend is and what they play.
struct FriendStatusInfo {
    std::string flag, nick, mapName, dt, introduction, mapId, userCode, openId, roomId, thumbFileName, mapMd5,
        mapScreenSchema, playNum;
};

/// The map to which a friend is invited; it travels as JSON with these key names.
struct FriendInviteInfo {
    std::string mapId, roomId, owner, mapCreateUserNickName, mapName, mapMd5;
    int32_t mapScreenSchema = 0;
    std::string thumb270x153, playNum, collectNum, mapCreateUserHeadUrl, targetFriend, InviteTarget;
};

/// A user's profile as the IM service sends it.
struct MqttChatFriendEventArgs {
    std::string userId, username, usernick, relation, mobile, email, avatarUrl, pendantUrl, sigContent, gender,
        colorname, addDate;
};

}  // namespace qv
