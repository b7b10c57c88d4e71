/*
 * Carries a player entity from its arrival under the Players root to its removal. Awake announces
 * the player and, for the local one, hooks the idle check to the fixed update; OnRemove takes it
 * out of its team and announces the departure. LoadCharacter finds the previous avatar through the
 * Player component's Avatar field and, once the map player has been made, reads the new one from
 * the same field.
 */
#include "characters/players/player.h"

#include "characters/avatar/avatar.h"
#include "characters/players/backpack.h"
#include "characters/players/character_creation.h"
#include "characters/players/player_events.h"
#include "characters/players/player_hooks.h"
#include "characters/players/players.h"
#include "characters/players/teams/team_child.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "engine/input/input.h"
#include "engine/tasks/clock.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/ownership/network_owner.h"
#include "world/parts/spawn/start_spawn_helper.h"

namespace qv {
namespace {

constexpr int32_t kIdleKickText = 5191;

std::string IdleKickReason() {
    const std::string text = LanguageUtils::GetLanguage(kIdleKickText);
    return text.empty() ? "闲置主动退出" : text;
}

}  // namespace

QVPlayer* QVPlayer::Local() {
    const QVPlayers* root = QVPlayers::Of(CLIENT_OWNER);
    return root ? root->GetLocalPlayer() : nullptr;
}

QVPlayer* QVPlayer::Of(const QVAvatar& avatar) {
    const QVPlayers* root = QVPlayers::Of(avatar.owner);
    if (!root || !avatar.PlayerCharacter.IsPlayer()) return nullptr;
    return root->GetPlayerByPlayerUid(avatar.PlayerCharacter.PlayerUid());
}

// The uid alone is not enough: the server world's entity for the same player carries it too.
bool QVPlayer::IsLocalPlayer() const {
    return IsClientEntity() && Player.PlayerUid() == QVGameMainPlayerService::sharedInstance().PlayerId;
}

QVAvatar* QVPlayer::GetCharacter() const {
    return Resolve<QVAvatar>(Player.CharacterGuid());
}

QVBackpack* QVPlayer::GetBackpack() const {
    return GetChild<QVBackpack>();
}

void QVPlayer::LoadCharacter(const QVEntity* source) {
    const StartSpawnHelper::StartPos start = StartSpawnHelper::GetStartPos(Player.StartSpawn(), owner);
    // When the avatar is its own successor's model, it has to outlast the copying.
    const Handle<QVEntity> previous = Resolve(Player.Avatar());
    if (previous && previous.Get() != source) previous->Destroy();
    // Destroying the old avatar can leave the player or the source destroyed as well, and then
    // there is nothing to build from.
    if (IsDestroyed() || (source && source->IsDestroyed())) return;
    GameProcessService::CreateMapPlayer(*this, start.position, start.rotation, source);
    if (previous) previous->Destroy();

    QVAvatar* avatar = Resolve<QVAvatar>(Player.Avatar());
    if (!avatar || IsDestroyed()) return;
    // The flag outlives the avatar, but network ownership was set on the former character only, so
    // it is set again for each new one.
    if (isRobot_) BecomeRobot();
    // Emptied before the starter pack is copied; otherwise the items of the last life would stay
    // beside the new ones.
    ClearBackPack();
    avatar->Humanoid.ForceFiledDuration.Set(start.forceFiledDuration);
    CoreFunction::CopyStarterPackToPlayer(*this);
}

void QVPlayer::ClearBackPack() {
    if (const QVBackpack* backpack = GetBackpack()) {
        for (QVEntity* item : backpack->GetChildren()) item->Destroy();
    }
}

void QVPlayer::BecomeRobot() {
    isRobot_ = true;
    // The character may be any placed object that a script made the player's.
    PhysicsHelper::SetNetworkOwner(Resolve<QVSceneInfo>(Player.CharacterGuid()), 0, true, true);
}

void QVPlayer::SetTeamChildObj(QVTeamChild& team) {
    teamChildObj_ = team;
}

void QVPlayer::Awake() {
    QVEntity::Awake();
    Voice.OnVoiceChannel();
    if (IsLocalPlayer()) {
        QVGameMainPlayerService::sharedInstance().PlayerEntityGuid = GetGuid();
        AddEventRegist(EventTypeFixedUpdate, [this] { CheckInputIdle(); });
        PlayerHooks::Get().localPlayerStarted.Emit(*this);
    }
    // Handlers of localPlayerStarted may have removed the player, and then no arrival is
    // announced.
    if (!IsDestroyed()) QVEventService::SendIn(owner, EventTypeAddPlayer, this);
}

// Only crossing the border of Players counts; a move within it causes neither Awake nor, by
// CheckAsleep, the reverse.
bool QVPlayer::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    return newType == FrameWorkType::Players && oldType != FrameWorkType::Players;
}

bool QVPlayer::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return oldType == FrameWorkType::Players && newType != FrameWorkType::Players;
}

void QVPlayer::OnRemove() {
    if (!CoreFunction::IsDestroyAlling) {
        // The member is emptied before the team is called, so code that RemovePlayer sets off
        // finds no team left to leave.
        if (QVTeamChild* team = std::exchange(teamChildObj_, {}).Get()) team->RemovePlayer(*this);
        QVEventService::SendIn(owner, EventTypeRemovePlayer, this);
    }
    QVEntity::OnRemove();
}

// The first call without input stores the start time, and input clears it. After 150 s idle,
// scripts are told 30, the seconds beyond the limit of 120. Past 1200 s the kick is asked for too,
// except in Studio. Both repeat at each call while the idleness lasts.
void QVPlayer::CheckInputIdle() {
    if (input::AnyHeld() || !input::Touches().empty() || input::MousePosition() != oldMousePos_) {
        oldMousePos_ = input::MousePosition();
        startIdleTime_.reset();
        return;
    }
    if (!startIdleTime_) startIdleTime_ = Clock::Time();
    const auto idle = static_cast<float>(Clock::Time() - *startIdleTime_);
    if (idle > IdleTriggerTimeDistance) {
        LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, kPlayerIdled, GetGuid(),
                                       idle - IdleTriggerTimeDistance);
    }
    if (idle > KickTriggerTimeDistance && !CoreFunction::IsStudioAppType()) {
        PlayerHooks::Get().idleKick.Emit(IdleKickReason(), Player.Account());
    }
}

}  // namespace qv
