#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

/// The numbers under which scripts hear of events. Never renumber.
///
/// A folder keeps the numbers of the events that it raises in its own events header
/// (world/rendering/rendering_events.h). Those listed here are the host's own, those that a folder below the one that
/// raises them names too, and those that no folder's header holds yet. A new event takes a free number in its folder's
/// header, `inline constexpr auto kUiDialTurned = QVEventType{107};`, and its folder's module declares its meaning
/// (event_meanings.h), which refuses a number or a name that another folder has; this list is not edited to add one.
enum class QVEventType : int16_t {
    ApplicationFocusEnter = 0,
    ApplicationFocusLeft = 1,
    ApplicationPause = 2,
    ApplicationContinue = 3,
    ApplicationQuit = 4,
    QV_EVENT_AvatarEnterState = 5,
    QV_EVENT_AvatarExistState = 6,
    QV_EVENT_PlayerEnterStartPacker = 9,
    onAvatarHealthChange = 12,
    QV_EVENT_OnObjChildAdded = 21,
    QV_EVENT_OnObjChildRemoved = 22,
    QV_EVENT_OnObjAncestryChanged = 23,
    QV_EVENT_OnObjDescendantAdded = 24,
    QV_EVENT_OnObjDescendantRemoved = 25,
    OnComplete = 26,
    OnStepComplete = 27,
    QV_EVENT_CLEAR_REFERENCE = 28,
    OnOldChatMessage = 33,
    OnFriendStatusReflesh = 36,
    OnDelAgree = 37,
    OnCloseFriendApplyPanel = 38,
    onEnterDriveState = 39,
    onEnterSeatState = 40,
    onLeaveDriveState = 41,
    onLeaveSeatState = 42,
    UiButton_OnClick_ = 52,
    Lua_Event_CharacterAdded = 59,
    Lua_Event_UpdatePlayerEntityGuid = 60,
    Lua_EVENT_LogService_Update = 61,
    LUA_EVENT_SHARE_COMPLETE = 62,
    Lua_EVENT_ObjectAssetLoaded = 64,
    Lua_Event_Server_DoWorkSpace = 67,
    Lua_Event_Server_DoServerService = 68,
    Lua_Event_Client_DoReplicatedFirst = 69,
    Lua_Event_Client_DoStarterPlayer = 70,
    Lua_Event_Client_DoStarterUi = 71,
    Lua_Event_Client_DoStarterPack = 72,
    Lua_Event_Client_DoClientStarterCharacter = 73,
    Lua_Event_PlayerDead = 76,
    Lua_EVENT_ListenChildAddByChangeName = 77,
    Lua_EVENT_AvatarRunning = 84,
    Lua_EVENT_AvatarClimbing = 85,
    lua_EVENT_CLEAR_LUASCRIPTLUAEVENT = 88,
    Lua_Event_UpdateDataStore = 90,
    Lua_Event_InitPlayerDataStore = 91,
    Lua_Event_PlayerReconnected = 92,
    LUA_EVENT_ONSCREENSHOTBEGIN = 93,
    LUA_EVENT_ONSCREENSHOTEND = 94,
    OnFriendInviteHandler = 105,
};

/// The input events, which go by name.
namespace LuaEventDefine {

inline constexpr std::string_view EVENT_GUI_INPUT = "QVEVENT_GUI_INPUT";
inline constexpr std::string_view QVEVENT_INPUT_SERVICE = "QVEVENT_INPUT_SERVICE";
inline constexpr std::string_view QVEVENT_CLICKTRIGGER = "QVEVENT_CLICKTRIGGER";

}  // namespace LuaEventDefine
}  // namespace qv
