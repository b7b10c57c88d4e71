/*
 * Lets scripts move an avatar, make it jump, read its state and switch single states on or off,
 * with the avatar named by GUID and world. Calls on an avatar that is not found do nothing or give
 * a fixed answer. Only SetStateEnabled does more than forward: it may send a message, then changes
 * the avatar and raises a Lua event.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/players/states/player_base_state.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

constexpr int32_t kNoState = -1;

QVAvatar* FindAvatar(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVAvatar>(guid, owner);
}

void Jump(int32_t guid, int32_t owner) {
    if (QVAvatar* avatar = FindAvatar(guid, owner)) CoreFunction::Jump(*avatar);
}

// Without authority over the avatar, its CurrPlayerState is the answer; with it, the state manager
// is asked, whose current state may be null.
int32_t GetCurrentState(int32_t guid, int32_t owner) {
    const QVAvatar* avatar = FindAvatar(guid, owner);
    if (!avatar) return kNoState;
    if (!avatar->IsOwnAuthority()) return static_cast<int32_t>(avatar->CurrPlayerState());
    const PlayerBaseState* current = avatar->PlayerStateManager.CurrState();
    return current ? static_cast<int32_t>(current->Status()) : kNoState;
}

// A missing avatar counts as enabled, so true does not prove that the avatar exists.
bool GetStateEnabled(int32_t guid, int32_t state, int32_t owner) {
    const QVAvatar* avatar = FindAvatar(guid, owner);
    return !avatar || avatar->GetStateEnabled(static_cast<PlayerActionStatus>(state));
}

/// The world that runs the avatar's machine hears of it too.
void SetStateEnabled(int32_t guid, int32_t state, bool value, int32_t owner) {
    QVAvatar* avatar = FindAvatar(guid, owner);
    const auto status = static_cast<PlayerActionStatus>(state);
    // Setting the value a state already has ends here: no message is sent and no event raised.
    if (!avatar || avatar->GetStateEnabled(status) == value) return;
    const SC_PlayerStateCanEnterMsg message{guid, status, value};
    // The server tells the player who owns the avatar; a client tells the server, and only about
    // its own main player. For other avatars the change stays in this world.
    if (avatar->PlayerCharacter.IsPlayer()) {
        if (avatar->IsServerEntity()) {
            OutputMsgSystem::SendToPlayer(avatar->PlayerCharacter.PlayerUid(), MsgType::MsgTypeScPlayerStateCanEnterMsg,
                                          message);
        } else if (guid == QVGameMainPlayerService::sharedInstance().EntityGuid) {
            OutputMsgSystem::SendToServer(MsgType::MsgTypeScPlayerStateCanEnterMsg, message);
        }
    }
    avatar->SetStateEnabled(status, value);
    // Raised after the change, so a listener that calls GetStateEnabled reads the new value.
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, QVEventType::AvatarStateEnabledChanged, guid,
                                state, value);
}

}  // namespace

void BindAvatarControl(ScriptApi& api) {
    api.Helper()
        .Function("QVAvatar_Move", &CoreFunction::Move,
                  "guid, dir, originInput, autoTurn, owner: dir is on the ground, as (x, z)")
        .Function("QVAvatar_Jump", &Jump, "guid, owner")
        .Function("QVAvatar_GetCurrentState", &GetCurrentState, "guid, owner: -1 for no avatar or state")
        .Function("QVAvatar_GetStateEnabled", &GetStateEnabled, "guid, state, owner")
        .Function("QVAvatar_SetStateEnabled", &SetStateEnabled, "guid, state, value, owner");
}

}  // namespace qv
