/*
 * Gives scripts the commands and queries of avatars in two forms: table functions that take a GUID
 * and a world (`owner`), and methods on the avatar object itself. BindAvatarControl registers
 * both, and the object methods reuse the functions behind the table, taking the world from
 * `avatar.owner`. A GUID is resolved first, by FindAvatar or by the ByAvatar adapter, and a GUID
 * without an avatar ends in a fallback value or in nothing done. Some commands then split by
 * world: the server side acts at once, while the client side sends a message or a request to the
 * server.
 */
#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "characters/avatar/script_functions/by_avatar.h"
#include "characters/avatar/script_functions/script_functions.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/vehicles/base_seat.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "engine/math/scalar.h"
#include "engine/scene/node.h"
#include "net/room/messages/avatar_messages.h"
#include "net/room/output_msg_system.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/ownership/network_owner.h"
#include "world/materials/material_service.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/physics_queries.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;
using GuidList = std::optional<std::vector<int32_t>>;

/// The entity, if it is of that class or derives from it.
QVEntity* FindOfClass(int32_t guid, int16_t classIndex, int32_t owner) {
    // A missing entity and one of another class both come back as null, so callers need a single
    // test.
    QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, owner);
    return entity && entity->IsA(classIndex) ? entity : nullptr;
}

/// A direction from a script; what is not finite is no direction.
Vector2 Finite(Vector2 direction) {
    // One bad component discards the whole vector: (NaN, 1) does not become (0, 1) but the default
    // vector, as half a direction would point somewhere the script never asked for.
    return std::isfinite(direction.x) && std::isfinite(direction.y) ? direction : Vector2{};
}

// The two vectors are filtered separately, so a bad `originInput` does not cancel a good `dir`.
// MoveAlong comes through here as well, which gives the object method the same filter.
void MoveAvatar(int32_t guid, Vector2 dir, Vector2 originInput, bool autoTurn, int32_t owner) {
    CoreFunction::Move(guid, Finite(dir), Finite(originInput), autoTurn, owner);
}

void Jump(QVAvatar& avatar) {
    CoreFunction::Jump(avatar);
}

// Avatar and seat must both exist in the world `owner`. The server claims the seat directly and
// the client merely asks for it; another value of `owner` does nothing.
void Sit(int32_t avatarGuid, int32_t seatGuid, int32_t owner) {
    QVAvatar* avatar = FindAvatar(avatarGuid, owner);
    auto* seat = CoreFunction::GetQVEntityByGuid<QVBaseSeat>(seatGuid, owner);
    if (!avatar || !seat) return;
    if (owner == SERVER_OWNER) {
        // `true` is CheckSeat's isFromLua. Without it the call would count as a touch, which waits
        // after the avatar has got up, so a script's order to sit could be held back.
        PhysicsHelper::CheckSeat(avatar, seat, true);
    } else if (owner == CLIENT_OWNER) {
        PhysicsHelper::TryHumanoidSeat(*avatar, *seat);
    }
}

// The server clears the walking flag itself; a call for another world sends a request instead and
// leaves the local avatar as it is. The lookup comes first so that an unknown GUID sends no
// message.
void StopMove(int32_t guid, int32_t owner) {
    QVAvatar* avatar = FindAvatar(guid, owner);
    if (!avatar) return;
    if (owner == SERVER_OWNER) {
        avatar->MovePoint.IsMoving.Set(false);
        return;
    }
    OutputMsgSystem::SendToServer(SC_CS_StopMovingMsg{guid, 0});
}

// Queries.

std::optional<std::vector<std::string>> FloorMaterial(QVAvatar& avatar) {
    // The complement keeps every bit but 9, 17 and 18, so the ray passes through whatever lies on
    // those layers. The three bits add up to 393728, which makes the mask -393729.
    constexpr int32_t kFloorMask = ~((1 << 9) | (1 << 17) | (1 << 18));
    // Starting one unit above the avatar's position keeps a floor level with that position in
    // front of the ray. Of the ray's length of 100, 99 units are left below the position.
    const Vector3 start = avatar.Transform.Position() + Vector3::Up();
    const auto hit = PhysicsHelper::RaycastEntity(start, Vector3::Down(), 100, kFloorMask, avatar.owner);
    if (!hit) return std::nullopt;
    MaterialServiceCSharp::MaterialName name = MaterialServiceCSharp::GetMaterialName(hit->entity.Get());
    // Scripts tell the two strings apart by position alone: type first, comment second.
    return std::vector<std::string>{std::move(name.typeName), std::move(name.comment)};
}

// Uses one of two sources. The side that runs the avatar has the desired direction at hand, whose
// 2D `y` becomes the world's `z`; it is returned at its own length. Another side has to derive the
// direction from how far the node has moved since `PrePosition`, and that result is normalized.
Vector3 GetMoveDirection(QVAvatar& avatar) {
    if (avatar.IsOwnAuthority()) {
        const Vector2 desired = avatar.PhysicMovement.DesDic;
        return {desired.x, 0, desired.y};
    }
    const Node* node = avatar.GetGameObject();
    if (!node) return {};
    const Vector3 step = node->LocalPosition() - avatar.PhysicMovement.PrePosition;
    // Rounding to hundredths comes before normalizing, or tiny jitter would turn into a full
    // direction: a step of (0.004, 0.003) would read as (0.8, 0.6), but rounds to (0, 0). A real
    // step of (0.03, 0.04) survives and gives (0.6, 0.8).
    const auto round = [](float value) { return std::round(value * 100) / 100; };
    return Vector3{round(step.x), 0, round(step.z)}.Normalized();
}

int32_t GetSubjectSeat(QVAvatar& avatar) {
    return GuidOf(avatar.Seating.SubjectSeat());
}

// Builds a separate list in child order. The pointers are borrowed: the entities still belong to
// the world, so use the list before anything else can destroy them.
std::vector<QVEntity*> Accessories(const QVAvatar& avatar) {
    std::vector<QVEntity*> accessories;
    for (QVEntity* child : avatar.GetChildren()) {
        if (child->IsA(QVAccessoryIndex)) accessories.push_back(child);
    }
    return accessories;
}

// No avatar gives nil, while an avatar without accessories gives an empty list, so a script can
// tell the two apart.
GuidList GetAccessories(int32_t guid, int32_t owner) {
    const QVAvatar* avatar = FindAvatar(guid, owner);
    if (!avatar) return std::nullopt;
    std::vector<int32_t> guids;
    for (const QVEntity* accessory : Accessories(*avatar)) guids.push_back(accessory->GetGuid());
    return guids;
}

int32_t GetCurrentState(QVAvatar& avatar) {
    // Where another side runs the avatar's machine, the state that it has replicated.
    if (!avatar.IsOwnAuthority()) return static_cast<int32_t>(avatar.CurrPlayerState());
    const PlayerBaseState* current = avatar.PlayerStateManager.CurrState();
    // A machine that has no current state answers kNone, the same value that the binding gives for
    // a missing avatar.
    return current ? static_cast<int32_t>(current->Status()) : kNone;
}

int32_t GetCurrentEquip(QVAvatar& avatar) {
    return GuidOf(avatar.CurrentTool.Get());
}

bool GetStateEnabled(QVAvatar& avatar, PlayerActionStatus state) {
    return avatar.GetStateEnabled(state);
}

std::optional<std::string> GetPlayerId(QVAvatar& avatar) {
    // An empty string counts as true in Lua, so an avatar without an account answers nil to let a
    // plain `if id then` work.
    return avatar.PlayerId.empty() ? std::nullopt : std::optional(avatar.PlayerId);
}

int32_t GetNetWorkOwner(QVAvatar& avatar) {
    return avatar.GetNetworkOwner();
}

// Looks up a QVSceneInfo instead of an avatar, which is why it does not go through ByAvatar. An
// object that is not found answers false, like one whose ownership is not automatic.
bool GetNetworkOwnershipAuto(int32_t guid, int32_t owner) {
    const auto* placed = CoreFunction::GetQVEntityByGuid<QVSceneInfo>(guid, owner);
    return placed && PhysicsHelper::GetNetworkOwnershipAuto(placed);
}

// The second argument of ByAvatar is the answer for a GUID without an avatar. Some fallbacks are
// also real answers: QVAvatar_GetNetWorkOwner gives 0 both for the server and for no avatar.
// QVAvatar_GetStateEnabled gives false for no avatar but true for a state that the avatar lacks.
void BindQueries(lua::TableBinder helper) {
    helper
        .Function("QVAvatar_GetFloorMaterial", ByAvatar(&FloorMaterial, {}),
                  "avatarGuid, owner: the type and the comment of the material below it; nil over nothing")
        .Function("QVAvatar_GetMoveDirection", ByAvatar(&GetMoveDirection), "avatarGuid, owner: on the ground")
        .Function("QVAvatar_GetSubjectSeat", ByAvatar(&GetSubjectSeat, kNone), "avatarGuid, owner")
        .Function("QVAvatar_GetAccessories", &GetAccessories, "avatarGuid, owner: in child order")
        .Function("QVAvatar_GetCurrentState", ByAvatar(&GetCurrentState, kNone),
                  "avatarGuid, owner: a PlayerActionStatus")
        .Function("QVAvatar_GetCurrentEquip", ByAvatar(&GetCurrentEquip, kNone), "avatarGuid, owner: the tool held")
        .Function("QVAvatar_GetStateEnabled", ByAvatar(&GetStateEnabled, false),
                  "avatarGuid, state, owner: true for a state that it does not have")
        .Function("QVAvatar_GetPlayerId", ByAvatar(&GetPlayerId, {}), "avatarGuid, owner: the account of its player")
        .Function("QVAvatar_GetNetWorkOwner", ByAvatar(&GetNetWorkOwner, 0),
                  "avatarGuid, owner: the uid of the player who simulates it, 0 for the server")
        .Function("QVAvatar_GetNetworkOwnershipAuto", &GetNetworkOwnershipAuto, "guid, owner: of any placed object");
}

// Commands.

void AddAccessory(int32_t guid, int32_t accessoryGuid, int32_t owner) {
    QVAvatar* avatar = FindAvatar(guid, owner);
    QVEntity* accessory = FindOfClass(accessoryGuid, QVAccessoryIndex, owner);
    // This Move takes the accessory and the avatar that is to carry it; it is not
    // CoreFunction::Move, which makes an avatar walk.
    if (avatar && accessory) Move(*accessory, *avatar);
}

void RemoveAccessories(QVAvatar& avatar) {
    // Accessories has already copied the pointers, so destroying one cannot disturb a walk over
    // the avatar's live child list.
    for (QVEntity* accessory : Accessories(avatar)) Destroy(*accessory);
}

void Heal(QVAvatar& avatar, double healValue) {
    // std::max would let NaN through, because every comparison with it is false, and the cast
    // below would then have no number to store.
    if (std::isnan(healValue)) return;
    // A negative amount does damage, and the floor stops it at 0: health 30 with -50 gives
    // max(-20, 0) = 0. MaxHealth is not applied here. The sum is made in double, so a huge amount
    // cannot overflow an integer first.
    const double health = std::max(avatar.Humanoid.Health() + healValue, 0.0);
    // A plain cast of a double outside the range of int32_t is undefined behaviour, hence the
    // saturating one.
    avatar.Humanoid.Health.Set(SaturatingCast<int32_t>(health));
}

void BuildRigByAttachment(QVAvatar& avatar) {
    AnimRetargetService::AvatarRetargetAdjustment(&avatar);
}

void BeKilled(QVAvatar& avatar) {
    avatar.Humanoid.Health.Set(0);
}

void EnterLostControl(QVAvatar& avatar, int32_t mode) {
    // The table function takes a bare number from the script, so it is checked before the cast;
    // any other number changes neither the flag nor the mode.
    if (mode != static_cast<int32_t>(LostControlMode::Motion) && mode != static_cast<int32_t>(LostControlMode::Ragdoll))
        return;
    avatar.Humanoid.IsLostControlState.Set(true);
    avatar.Humanoid.LostControlMode.Set(static_cast<LostControlMode>(mode));
}

void ExitLostControl(QVAvatar& avatar) {
    // The mode keeps its last value, so only this flag tells whether control is lost.
    avatar.Humanoid.IsLostControlState.Set(false);
}

void SetNetWorkOwner(QVAvatar& avatar, int32_t playerId) {
    PhysicsHelper::SetNetworkOwner(&avatar, playerId, true, true);
}

/// Avatars never go back to automatic ownership: the ownership service refuses them.
void SetNetworkOwnershipAuto(QVAvatar& avatar) {
    PhysicsHelper::SetNetworkOwnershipAuto(&avatar);
}

// `owner` comes second here, not last as ByAvatar would place it, so the function does its own
// lookup.
void SetBoneAdditionalTransform(int32_t guid, int32_t owner, const std::string& boneName, Vector3 addPos,
                                Vector3 addRot) {
    if (QVAvatar* avatar = FindAvatar(guid, owner)) avatar->SetBoneAdditionalTransform(boneName, addPos, addRot);
}

/// Tells the avatar's other side, where that side keeps a copy that the player acts on.
void SendStateEnabled(const QVAvatar& avatar, PlayerActionStatus state, bool value) {
    const int32_t uid = avatar.PlayerCharacter.PlayerUid();
    if (!avatar.PlayerCharacter.IsPlayer() || !AvatarHooks::Call(AvatarHooks::Get().hasPlayer, avatar)) return;
    const SC_PlayerStateCanEnterMsg message{avatar.GetGuid(), state, value};
    // The server writes to the player of this avatar. A client writes only about its own main
    // avatar, so a change to its copy of someone else's avatar stays local.
    if (avatar.owner == SERVER_OWNER) {
        OutputMsgSystem::SendToPlayer(uid, message);
    } else if (avatar.GetGuid() == QVGameMainPlayerService::sharedInstance().EntityGuid) {
        OutputMsgSystem::SendToServer(message);
    }
}

void SetStateEnabled(int32_t guid, PlayerActionStatus state, bool value, int32_t owner) {
    QVAvatar* avatar = FindAvatar(guid, owner);
    // An unchanged value ends here, with no message and no event, so a script may repeat the call
    // freely. A state that the avatar lacks reads as true, so enabling it also stops here.
    if (!avatar || avatar->GetStateEnabled(state) == value) return;
    SendStateEnabled(*avatar, state, value);
    avatar->SetStateEnabled(state, value);
    // Raised after the value is stored, so a handler that queries the state reads the new value.
    LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::OnlyEventType, kAvatarStateEnabledChanged, guid, state, value);
}

// Functions whose first parameter is an avatar are wrapped by ByAvatar, which puts `owner` last.
// Those bound directly need the GUID or the world themselves, or have another order of arguments.
void BindCommands(lua::TableBinder helper) {
    helper.Function("QVAvatar_Move", &MoveAvatar, "avatarGuid, dir, originInput, autoTurn, owner: dir (0, 0) stops")
        .Function("QVAvatar_Jump", ByAvatar(&Jump), "avatarGuid, owner")
        .Function("QVAvatar_StopMove", &StopMove, "avatarGuid, owner: ends a walk along a path")
        .Function("QVAvatar_AddAccessory", &AddAccessory, "avatarGuid, accessoryGuid, owner")
        .Function("QVAvatar_RemoveAccessories", ByAvatar(&RemoveAccessories), "avatarGuid, owner")
        .Function("QVAvatar_Heal", ByAvatar(&Heal), "avatarGuid, healValue, owner: never below 0")
        .Function("QVAvatar_BeKilled", ByAvatar(&BeKilled), "avatarGuid, owner")
        .Function("QVAvatar_BuildRigByAttachment", ByAvatar(&BuildRigByAttachment),
                  "avatarGuid, owner: fits it to the standard skeleton again, by its parts' attachments")
        .Function("QVAvatar_SetStateEnabled", &SetStateEnabled, "avatarGuid, state, value, owner")
        .Function("QVAvatar_EnterLostControl", ByAvatar(&EnterLostControl),
                  "avatarGuid, mode, owner: 0 motion, 1 ragdoll")
        .Function("QVAvatar_ExitLostControl", ByAvatar(&ExitLostControl), "avatarGuid, owner")
        .Function("QVAvatar_SetNetWorkOwner", ByAvatar(&SetNetWorkOwner),
                  "avatarGuid, playerUid, owner: with what is joined to it")
        .Function("QVAvatar_SetNetworkOwnershipAuto", ByAvatar(&SetNetworkOwnershipAuto),
                  "avatarGuid, owner: an avatar's owner is always chosen by hand, so this changes nothing")
        .Function("SetBoneAdditionalTransform", &SetBoneAdditionalTransform,
                  "avatarGuid, owner, boneName, addPos, addRot: degrees; added in every frame from now on")
        .Function("QVAvatar_Sit", &Sit, "avatarGuid, seatGuid, owner: the room server decides");
}

void MoveAlong(QVAvatar& avatar, Vector2 dir, Vector2 originInput, bool autoTurn) {
    MoveAvatar(avatar.GetGuid(), dir, originInput, autoTurn, avatar.owner);
}

// The object form answers the entities themselves, where GetAccessories answers their GUIDs.
lua::Array<QVEntity*> AccessoriesOf(const QVAvatar& avatar) {
    return {Accessories(avatar)};
}

// Sit looks the seat up again by GUID in the avatar's world, so the avatar and the seat that it
// works on come from one world.
void SitOn(QVAvatar& avatar, const QVBaseSeat& seat) {
    Sit(avatar.GetGuid(), seat.GetGuid(), avatar.owner);
}

/// The same commands on the avatar's object, in its own world.
void BindAvatarObjects(ObjectBinder avatars) {
    avatars.HoldsObject("PlayerGuid")
        .HoldsObject("seatGuid")
        .Event("HealthChanged", QVEventType::onAvatarHealthChange, "self change:value",
               "change is the new Health less the old")
        .Method("Sit", &SitOn, "seat: the room server decides")
        .Method(
            "GetSubjectSeat", [](QVAvatar& avatar) -> QVEntity* { return avatar.Seating.SubjectSeat(); },
            "the seat that it sits on, or nil")
        .Method(
            "GetCurrentEquip", [](QVAvatar& avatar) { return avatar.CurrentTool.Get(); },
            "the tool in its hand, or nil")
        .Method("Move", &MoveAlong, "dir, originInput, autoTurn: dir (0, 0) stops")
        .Method("Jump", &Jump)
        .Method("GetMoveDirection", &GetMoveDirection)
        .Method("GetAccessories", &AccessoriesOf)
        .Method("RemoveAccessories", &RemoveAccessories)
        .Method("Heal", &Heal, "amount: never below 0")
        .Method("BeKilled", &BeKilled)
        .Method(
            "EnterLostControl",
            [](QVAvatar& avatar, Named<LostControlMode, &LostControlModeNames> mode) {
                // Scripts pass a mode name here but a number to the table function; the name's
                // value is turned back into a number so that both forms share one function.
                EnterLostControl(avatar, static_cast<int32_t>(mode.value));
            },
            "mode: a name of [Lost control modes](#lost-control-modes)")
        .Method("ExitLostControl", &ExitLostControl);
}

}  // namespace

void BindAvatarControl(ScriptApi& api) {
    BindQueries(api.Helper());
    BindCommands(api.Helper());
    BindAvatarObjects(api.Objects(QVAvatarIndex));
}

}  // namespace qv
