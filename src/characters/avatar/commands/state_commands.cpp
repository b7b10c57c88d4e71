/*
 * Keeps an avatar's action state in step between the worlds. PlayerStateChange sends a report, and
 * the receiver checks that it concerns an avatar simulated elsewhere before Follow applies it.
 * Follow raises the exit event, changes the state and raises the enter event; both events read the
 * current state, so that order is essential. Besides telling scripts, the events switch the
 * ragdoll between limp and driven. A separate message allows or forbids single states.
 */
#include "characters/avatar/commands/state_commands.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/layer_define.h"
#include "engine/ragdoll/reaction.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/sender_rights.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

using enum MsgType;

struct StateReport {
    PlayerActionStatus state;
    /// Null for an unknown avatar or state.
    QVAvatar* avatar;
};

StateReport ReadReport(RecyclableByteBuffer& body, int32_t owner) {
    // The reads follow the order in which PlayerStateChange writes: the state's byte, then the
    // GUID.
    const auto state = static_cast<PlayerActionStatus>(body.ReadInt8());
    QVAvatar* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(body.ReadInt32(), owner);
    // Normal is the highest state accepted. For a higher value the avatar becomes null, and both
    // callers then drop the report.
    return {state, state <= PlayerActionStatus::Normal ? avatar : nullptr};
}

// From LostControl to Get_Up, for example, the exit event still sees LostControl and clears its
// flag, and the enter event sees Get_Up and gives a ragdoll its muscle spring back.
void Follow(QVAvatar& avatar, PlayerActionStatus state) {
    CoreFunction::ServerPlayerStateExitEvent(avatar);
    avatar.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(state);
    CoreFunction::ServerPlayerStateEnterEvent(avatar);
}

void OnReportFromClient(RecyclableByteBuffer& body, int32_t sender) {
    const auto [state, avatar] = ReadReport(body, SERVER_OWNER);
    if (!avatar || !MayReportAvatar(sender, *avatar)) return;
    if (avatar->IsPlayerAvatar()) Follow(*avatar, state);
    // Also done for an avatar that is no player's: the server does not follow its state here, but
    // the other clients still need the report.
    CoreFunction::PlayerStateChange(*avatar, state, SERVER_OWNER);
}

void OnReportFromServer(RecyclableByteBuffer& body) {
    const auto [state, avatar] = ReadReport(body, CLIENT_OWNER);
    // An avatar that this client drives gets its state from its own state machine, which a report
    // must not override.
    if (avatar && !avatar->IsLocalPlayer() && !avatar->IsOwnAuthority()) Follow(*avatar, state);
}

void RaiseStateEvent(QVEventType event, const QVAvatar& avatar, PlayerActionStatus state) {
    LuaCmdService::CallLuaEvent(avatar.owner, LuaCmdService::OnlyEventType, event, avatar.GetGuid(),
                                static_cast<int32_t>(state));
}

// Without spring the muscles no longer pull the body towards the animation, so the angular limits
// are what keeps the joints from bending too far. Entering Get_Up reverses both settings.
void GoLimp(anim::Ragdoll& ragdoll, anim::Reaction& reaction) {
    if (reaction.normalMode == anim::NormalMode::Kinematic) reaction.normalMode = anim::NormalMode::Active;
    reaction.SetState(anim::ReactionState::Unpinned);
    ragdoll.SetLayer(LayerDefine::AvatarPhysAnim);
    ragdoll.muscleSpring = 0;
    ragdoll.angularLimits = true;
}

}  // namespace

void CoreFunction::PlayerStateChange(const QVAvatar& avatar, PlayerActionStatus state, int32_t owner) {
    RecyclableByteBuffer body;
    body.Write(static_cast<uint8_t>(state));
    body.Write(avatar.GetGuid());
    // The player whose avatar this is runs the state itself, so the server leaves that player out.
    if (owner == SERVER_OWNER && avatar.IsPlayerAvatar()) {
        OutputMsgSystem::SendRawToOthers(avatar.PlayerCharacter.PlayerUid(), MsgTypeCsPlayerStateMsg, body.ToBytes());
    } else {
        OutputMsgSystem::SendRaw(owner, kEveryPlayer, MsgTypeCsPlayerStateMsg, body.ToBytes());
    }
}

void CoreFunction::ServerPlayerStateExitEvent(QVAvatar& avatar) {
    const PlayerActionStatus state = avatar.CurrPlayerState();
    if (state == PlayerActionStatus::Seat) return;
    // Getting up is over, so the reaction returns to its ordinary state before the humanoid mode
    // is refreshed.
    if (anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar(); reaction && state == PlayerActionStatus::Get_Up) {
        reaction->SetState(anim::ReactionState::Avatar);
        avatar.RereshHumanoidMode();
    }
    if (state == PlayerActionStatus::LostControl) avatar.Humanoid.IsLostControlState.Set(false);
    RaiseStateEvent(QVEventType::QV_EVENT_AvatarExistState, avatar, state);
}

void CoreFunction::ServerPlayerStateEnterEvent(QVAvatar& avatar) {
    const PlayerActionStatus state = avatar.CurrPlayerState();
    if (state == PlayerActionStatus::Seat) return;
    anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    // Without a ragdoll, or in another mode of losing control, the physics is left alone, but
    // scripts are still told and the speed is still reset.
    if (ragdoll && reaction && avatar.Humanoid.LostControlMode() == LostControlMode::Ragdoll) {
        if (state == PlayerActionStatus::LostControl) GoLimp(*ragdoll, *reaction);
        if (state == PlayerActionStatus::Get_Up) {
            reaction->SetState(anim::ReactionState::GetUp);
            ragdoll->muscleSpring = avatar.OriginalMuscleSpring();
            ragdoll->angularLimits = false;
        }
    }
    RaiseStateEvent(QVEventType::QV_EVENT_AvatarEnterState, avatar, state);
    avatar.State.Speed.Set(0);
}

void CoreFunction::ForceLeaveCurrState(QVAvatar& avatar) {
    avatar.PlayerStateManager.ForceLeaveCurrState();
}

void RegisterStateMessages() {
    using CanEnter = SC_PlayerStateCanEnterMsg;
    // One message type serves both directions: clients report to the server with it, and the
    // server passes the state on to clients.
    CmdProcessSystems::OnRaw(MsgTypeCsPlayerStateMsg, OnReportFromClient);
    ClientCmdProcessSystem::OnRaw(MsgTypeCsPlayerStateMsg, OnReportFromServer);
    CmdProcessSystems::On<CanEnter>([](const CanEnter& message, int32_t sender) {
        auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(message.Guid, SERVER_OWNER);
        // Allowing or forbidding a state takes the same right as reporting one.
        if (avatar && MayReportAvatar(sender, *avatar)) avatar->SetStateEnabled(message.ActionState, message.CanEnter);
    });
    ClientCmdProcessSystem::On<CanEnter>([](const CanEnter& message) {
        auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(message.Guid, CLIENT_OWNER);
        if (avatar) avatar->SetStateEnabled(message.ActionState, message.CanEnter);
    });
}

}  // namespace qv
