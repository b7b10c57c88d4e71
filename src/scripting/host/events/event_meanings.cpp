#include "scripting/host/events/event_meanings.h"

#include <string>
#include <vector>

#include "engine/base/registrants.h"

namespace qv {
namespace {

using Id = QVEventType;

#define QV_EVENT(id, keyed, values, meaning) \
    { Id::id, #id, keyed, values, meaning }

constexpr EventMeaning kMeanings[] = {
    QV_EVENT(QV_EVENT_AvatarEnterState, false, "avatar, state", "an avatar's state machine entered a state"),
    QV_EVENT(QV_EVENT_AvatarExistState, false, "avatar, state", "an avatar's state machine left a state"),
    QV_EVENT(QV_EVENT_AvatarClimbing, false, "avatar, speed in m/s", "an avatar climbs"),
    QV_EVENT(QV_EVENT_AvatarRunning, false, "avatar, speed in m/s", "an avatar on the ground moves"),
    QV_EVENT(AvatarStateEnabledChanged, false, "avatar, state, enabled", "a script allowed or forbade a state"),
    QV_EVENT(onAvatarDead, true, "avatar", "an avatar that is no player's died"),
    QV_EVENT(onAvatarHealthChange, true, "avatar, change", "an avatar's Health changed by change, new less old"),
    QV_EVENT(AddTeamCallBack, true, "player, team, account", "a player joined a team"),
    QV_EVENT(RemoveTeamCallBack, true, "player, team, account", "a player left a team"),
    QV_EVENT(Idled, true, "player, seconds", "a player has sent no input for that long past two minutes"),
    QV_EVENT(Played, true, "sound", "a sound started"),
    QV_EVENT(Ended, true, "sound", "a sound played to its end"),
    QV_EVENT(Stopped, true, "sound", "a sound was stopped"),
    QV_EVENT(Paused, true, "sound", "a sound was paused"),
    QV_EVENT(Resumed, true, "sound", "a sound went on after a pause"),
    QV_EVENT(QV_EVENT_OnObjChildAdded, false, "parent, child", "an object that a script watches got a child"),
    QV_EVENT(QV_EVENT_OnObjChildRemoved, false, "parent, child", "an object that a script watches lost a child"),
    QV_EVENT(QV_EVENT_OnObjAncestryChanged, false, "object, new parent", "it or an ancestor moved"),
    QV_EVENT(QV_EVENT_OnObjDescendantAdded, false, "ancestor, descendant", "a descendant arrived"),
    QV_EVENT(QV_EVENT_OnObjDescendantRemoved, false, "ancestor, descendant", "a descendant left"),
    QV_EVENT(OnComplete, true, "tween", "a tween finished"),
    QV_EVENT(OnStepComplete, true, "tween", "a tween made a step"),
    QV_EVENT(QV_EVENT_CLEAR_REFERENCE, false, "object", "an object is being destroyed"),
    QV_EVENT(QV_EVENT_JointBreak, false, "part, connected part, joint", "a joint broke"),
    QV_EVENT(QV_ReBuildAvatarRigCallBack, true, "avatar", "an avatar's skeleton was built again"),
    QV_EVENT(CAMERA_ZOOM, false, "distance in m", "the player zoomed the camera"),
    QV_EVENT(onEnterDriveState, false, "avatar, seat", "an avatar sat in a vehicle seat"),
    QV_EVENT(onEnterSeatState, false, "avatar, seat", "an avatar sat down"),
    QV_EVENT(onLeaveDriveState, false, "avatar, seat", "an avatar left a vehicle seat"),
    QV_EVENT(onLeaveSeatState, false, "avatar, seat", "an avatar stood up from a seat"),
    QV_EVENT(__Mobile_Phone_QueryRecordLimit, false, "answer", "the host app answered whether it may record"),
    QV_EVENT(AssetService_LoadModel_, false, "model", "a model asked for by a script has loaded"),
    QV_EVENT(Event_Tool_ItemEquip, true, "tool", "a tool was taken in hand"),
    QV_EVENT(Event_Tool_ItemUnEquip, true, "tool", "a tool was put back in the backpack"),
    QV_EVENT(Event_Tool_ItemDrop, true, "tool", "a tool was dropped"),
    QV_EVENT(Lua_Event_Collision, false, "kind, part, toucher, other",
             "a contact of a part whose IsCollisionCallBack is set: kind 0 touch and 2 its end between two solid "
             "bodies, 3 and 5 the same where one is a trigger, as an avatar's body parts are, so that an avatar's "
             "touches come as 3 and 5 only; toucher is the avatar for any of its body parts, else other. Also heard "
             "under `EventManager.ConcatKey(58, part)`, whose handler gets all four values"),
    QV_EVENT(Lua_Event_CharacterAdded, false, "player, avatar", "a player got a new avatar"),
    QV_EVENT(Lua_EVENT_AssetLoaded, false, "asset id", "a preloaded asset is there, or failed"),
    QV_EVENT(Lua_EVENT_ObjectAssetLoaded, false, "object", "an object's asset has loaded"),
    QV_EVENT(Lua_Event_Server_DoWorkSpace, false, "", "the server's workspace scripts have started"),
    QV_EVENT(Lua_Event_Server_DoServerService, false, "", "the ServerLogic scripts have started"),
    QV_EVENT(Lua_Event_Client_DoReplicatedFirst, false, "", "the ClientfirstLogic scripts have started"),
    QV_EVENT(Lua_Event_Client_DoStarterPack, false, "", "the starter pack's scripts have started"),
    QV_EVENT(Lua_Event_Client_DoStarterUi, false, "", "the game interface's scripts have started"),
    QV_EVENT(Lua_Event_Client_DoClientStarterCharacter, false, "", "the character's scripts have started"),
    QV_EVENT(Lua_Event_AvatarMovePointCallBack, false, "avatar, arrived", "a walk to a point ended"),
    QV_EVENT(Lua_EVENT_onQVFrameEmojiEnded, false, "emoji", "a frame emoji ended"),
    QV_EVENT(Lua_Event_PlayerDead, false, "player uid, avatar", "a player's avatar died"),
    QV_EVENT(Lua_Event_isShow, false, "shown", "the game's window was shown or hidden"),
    QV_EVENT(Lua_EVENT_AvatarAnimationPlayed, false, "avatar, animation", "an avatar started an animation"),
    QV_EVENT(Lua_EVENT_AnimationComplete, false, "animation", "an animation ended"),
    QV_EVENT(Lua_EVENT_AnimationEvent, false, "name, value", "an animation reached a mark of its clip"),
    QV_EVENT(Lua_EVENT_AnimationLoop, false, "animation", "a looping animation began again"),
    QV_EVENT(Lua_Event_ControlTypeChanged, false, "starter player, account", "the way a player steers changed"),
    QV_EVENT(Lua_EVENT_TEAM_PlayerAdded, false, "team, account", "a player joined a team"),
    QV_EVENT(Lua_EVENT_TEAM_PlayerRemoved, false, "team, account", "a player left a team"),
    QV_EVENT(lua_EVENT_CLEAR_LUASCRIPTLUAEVENT, false, "script", "a script fell asleep, and its handlers end"),
    QV_EVENT(Lua_EVENT_AudioAssetComplete, true, "sound", "a sound's clip has loaded"),
    QV_EVENT(Lua_EVENT_FrameImageAssetComplete, true, "image", "a frame image's picture has loaded"),
    QV_EVENT(Lua_EVENT_AnimationAssetComplete, true, "animation", "an animation's clip has loaded"),
    QV_EVENT(Lua_EVENT_Explosion_Hit, false, "explosion, part, distance in m", "an explosion reached a part"),
    QV_EVENT(Lua_EVENT_onQVFrameEmojiPlay, false, "emoji", "a frame emoji began"),
    QV_EVENT(Event_FrameEmojiStop, false, "emoji", "a frame emoji was stopped"),
    QV_EVENT(Lua_Event_PlayerDeaded, true, "Players, avatar's PlayerId", "a player's avatar died"),
    QV_EVENT(Lua_Event_PlayerLeaveGame, true, "Players, account", "a player left the room"),
    QV_EVENT(Lua_Event_CharacterRemove, false, "player", "a player's avatar is being destroyed"),
    QV_EVENT(Lua_Event_PlayerAdded, true, "Players, account", "a player entered the room"),
};

#undef QV_EVENT

struct Declared {
    std::vector<EventMeaning> events;
    Claims<int16_t> numbers{"event number"};
    Claims<std::string> names{"event name"};
};

Declared& TheEvents() {
    static Declared declared;
    return declared;
}

}  // namespace

void DeclareEvents(std::span<const EventMeaning> events) {
    Declared& declared = TheEvents();
    for (const EventMeaning& event : events) {
        const auto number = static_cast<int16_t>(event.id);
        const bool known = declared.numbers.Find(number) != nullptr;
        declared.numbers.Claim(number, std::string(event.name));
        declared.names.Claim(std::string(event.name), std::to_string(number));
        if (!known) declared.events.push_back(event);
    }
}

std::span<const EventMeaning> HostEvents() {
    return kMeanings;
}

std::span<const EventMeaning> EventMeanings() {
    return TheEvents().events;
}

}  // namespace qv
