/*
 * Carries out walk and jump commands where the avatar is simulated, and sends them there from
 * elsewhere. On the server, a script's call for an avatar that a player simulates becomes a
 * message to that player. On a client the call acts at once, and is also sent up when another side
 * simulates the avatar. The server checks a sender's rights before it handles a command, and a
 * client takes a move or jump only for an avatar that it may move. Directions end up in
 * PhysicMovement, walks to a place in MovePoint.
 */
#include "characters/avatar/commands/move_commands.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/sender_rights.h"
#include "world/physics/navigation/nav_mesh_builder.h"

namespace qv {
namespace {

using OutputMsgSystem::SendToPlayer;
using OutputMsgSystem::SendToServer;

QVAvatar* FindAvatar(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVAvatar>(guid, owner);
}

// Owners above the server's own value are player ids, which is why OnMove can pass the same number
// to SendToPlayer.
bool IsSimulatedByPlayer(const QVAvatar& avatar) {
    return avatar.GetNetworkOwner() > PhysicsSyncHost::kServerNetworkOwner;
}

bool IsSimulatedByLocalPlayer(const QVAvatar& avatar) {
    return avatar.GetNetworkOwner() == QVGameMainPlayerService::sharedInstance().PlayerId;
}

bool MayClientMove(const QVAvatar& avatar) {
    return avatar.IsOwnAuthority() || avatar.IsLocalPlayer();
}

/// Done for an avatar that the world may send on a walk.
MoveStatus CheckWalker(const QVEntity* entity) {
    if (!entity) return MoveStatus::NoEntity;
    const auto* avatar = entity->As<QVAvatar>();
    if (!avatar) return MoveStatus::NotAnAvatar;
    // The || binds tighter than the ?:, so either condition alone is enough for Done.
    return avatar->IsServerEntity() || MayClientMove(*avatar) ? MoveStatus::Done : MoveStatus::NotAllowed;
}

/// Has `carryOut(avatar, message)` handle a client's command, if that client may give it.
template <class Message>
void OnCommand(void (*carryOut)(QVAvatar&, const Message&)) {
    CmdProcessSystems::On<Message>([carryOut](const Message& message, int32_t sender) {
        QVAvatar* avatar = FindAvatar(message.Guid, SERVER_OWNER);
        if (avatar && MayCommandAvatar(sender, *avatar)) carryOut(*avatar, message);
    });
}

/// The avatar, if the server may have sent this client a command for it.
QVAvatar* FindCommanded(int32_t guid) {
    QVAvatar* avatar = FindAvatar(guid, CLIENT_OWNER);
    return avatar && MayClientMove(*avatar) ? avatar : nullptr;
}

void OnMove(QVAvatar& avatar, const CS_EntityMoveMsg& move) {
    if (IsSimulatedByPlayer(avatar)) {
        LogService::LogWarning("MsgType.MsgTypeCsEntityMoveMsg OwnerId={0}", avatar.GetNetworkOwner());
        SendToPlayer(avatar.GetNetworkOwner(),
                     SC_PlayerMoveMsg{move.moveDir, move.OritinInput, move.AutoTurn, move.Guid});
    } else if (avatar.IsServerAuthority()) {
        avatar.PhysicMovement.Steer(move.moveDir.Normalized(), move.OritinInput.Normalized(), move.AutoTurn);
    }
}

void OnJump(QVAvatar& avatar, const CS_EntityJumpMsg&) {
    // Jump decides again who simulates the avatar: it sets the flag here, or passes the command on
    // to the owning player.
    if (avatar.GetNetworkOwner() != PhysicsSyncHost::kNoNetworkOwner) CoreFunction::Jump(avatar);
}

void OnTurn(QVAvatar& avatar, const CS_EntityTurnMsg& turn) {
    avatar.PhysicMovement.TurnYaw = turn.Yaw;
}

void OnTurnSkeleton(QVAvatar& avatar, const CS_EntityTurnSkeleton& turn) {
    // One test covers both numbers, since a NaN or an infinity in either makes the sum non-finite,
    // and opposite infinities add up to NaN.
    if (!std::isfinite(turn.Angle + turn.Append)) return;
    avatar.HumanoidSkeletonRotation.Turn(turn.SkeletonName, turn.Angle, turn.Append);
}

}  // namespace

void CoreFunction::Move(int32_t entityGuid, Vector2 dir, Vector2 originInput, bool autoTurn, int32_t scriptsOwner) {
    // Stored before the lookup, so it changes even when the GUID names no avatar.
    OriginInput = originInput;
    QVAvatar* avatar = FindAvatar(entityGuid, scriptsOwner);
    if (!avatar) return;
    if (avatar->MovePoint.IsMoving()) {
        // A zero direction leaves a walk to a place alone, so input that reports zero while idle
        // does not cancel it.
        if (dir == Vector2{}) return;
        // Has to come before the steering below: ending a walk steers to a stop, which would
        // otherwise wipe out the new direction.
        avatar->MovePoint.IsMoving.Set(false);
    }

    if (avatar->IsServerEntity() && !avatar->IsServerAuthority()) {
        SendToPlayer(avatar->GetNetworkOwner(), SC_PlayerMoveMsg{dir, originInput, autoTurn, entityGuid});
        return;
    }
    if (avatar->IsClientEntity() && !MayClientMove(*avatar)) return;
    avatar->PhysicMovement.Steer(dir.Normalized(), originInput.Normalized(), autoTurn);
    // The avatar has already been steered here without waiting for an answer. The message carries
    // the raw vectors, because OnMove normalises them itself if it steers.
    if (avatar->IsClientEntity() && avatar->IsCreateByServer && !IsSimulatedByLocalPlayer(*avatar)) {
        SendToServer(CS_EntityMoveMsg{entityGuid, dir, originInput, autoTurn});
    }
}

MoveStatus CoreFunction::MoveTo(int32_t entityGuid, int32_t toPart, Vector3 point, float stopTime, float stopDistance,
                                int32_t scriptsOwner) {
    const MoveStatus status = CheckWalker(GetQVEntityByGuid(entityGuid, scriptsOwner));
    if (status != MoveStatus::Done) return status;
    // Done means that the same GUID and world have just yielded an avatar, so the pointer is not
    // null.
    QVAvatar& avatar = *FindAvatar(entityGuid, scriptsOwner);
    if (avatar.IsServerEntity() && !avatar.IsOwnAuthority()) {
        SendToPlayer(avatar.GetNetworkOwner(), SC_PlayerMoveToMsg{entityGuid, toPart, point, stopTime, stopDistance});
    } else {
        avatar.MovePoint.MoveTo(toPart, point, stopTime, stopDistance);
    }
    // Done says that the walk was begun or sent off, not that the avatar has arrived.
    return status;
}

MoveStatus CoreFunction::NavigateTo(int32_t entityGuid, Vector3 pos, int32_t scriptsOwner) {
    const MoveStatus status = CheckWalker(GetQVEntityByGuid(entityGuid, scriptsOwner));
    if (status != MoveStatus::Done) return status;
    QVAvatar& avatar = *FindAvatar(entityGuid, scriptsOwner);
    if (!avatar.IsServerEntity() || avatar.IsOwnAuthority()) {
        avatar.MovePoint.NavigateToPosition(pos);
        return status;
    }
    // The client that simulates the avatar walks the path that the server finds once its mesh is baked.
    QVNavMeshBuilder::Instance().WaitForCalculate([walker = Handle<QVEntity>(&avatar), pos] {
        auto* found = walker ? walker->As<QVAvatar>() : nullptr;
        if (!found) return;
        SendToPlayer(found->GetNetworkOwner(),
                     SC_PlayerNavigateToMsg{found->GetGuid(), found->MovePoint.CalculatePath(pos)});
    });
    return status;
}

void CoreFunction::Jump(QVAvatar& avatar) {
    if (avatar.IsServerEntity() && !avatar.IsServerAuthority()) {
        SendToPlayer(avatar.GetNetworkOwner(), SC_PlayerJumpMsg{avatar.GetGuid()});
        return;
    }
    // Narrower than Move: own authority is not enough here, as a client makes only its local
    // player's avatar jump.
    if (avatar.IsClientEntity() && !avatar.IsLocalPlayer()) return;
    avatar.PhysicMovement.IsJump = true;
    if (avatar.IsClientEntity() && !IsSimulatedByLocalPlayer(avatar)) {
        SendToServer(CS_EntityJumpMsg{avatar.GetGuid()});
    }
}

void RegisterMoveMessages() {
    OnCommand(OnMove);
    OnCommand(OnJump);
    OnCommand(OnTurn);
    OnCommand(OnTurnSkeleton);

    // These handlers write to PhysicMovement directly and not through CoreFunction, which could
    // send the server's own command back to it.
    ClientCmdProcessSystem::On<SC_PlayerMoveMsg>([](const SC_PlayerMoveMsg& move) {
        if (QVAvatar* avatar = FindCommanded(move.Guid))
            avatar->PhysicMovement.Steer(move.Dir, move.OriginInput, move.AutoTurn);
    });
    ClientCmdProcessSystem::On<SC_PlayerJumpMsg>([](const SC_PlayerJumpMsg& jump) {
        if (QVAvatar* avatar = FindCommanded(jump.Guid)) avatar->PhysicMovement.IsJump = true;
    });
}

}  // namespace qv
