/*
 * Carries an avatar from waking to removal, keeps its ragdoll with it when it is placed, and
 * answers who controls it and what state it is in. Awake brings up the humanoid, rigid body, state
 * machine and animator in an order that later steps rely on; Asleep gives up the seat first, then
 * takes down the engine objects and clears what pointed at them. The questions about control
 * combine the player's id, the side this process runs on and the network owner reported by the
 * physics sync host.
 */
#include "characters/avatar/avatar.h"

#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/humanoid/health_component.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/states/player_base_state.h"
#include "characters/avatar/states/player_states.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/scene_format/legacy/animation_records.h"
#include "core/scene_format/legacy/movement_records.h"
#include "core/scene_format/legacy/player_records.h"
#include "engine/ragdoll/reaction.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

int32_t NetworkOwnerOf(const QVSceneInfo& object) {
    const PhysicsSyncHost* host = ObjectHooks::Get().physicsSync;
    return host ? host->GetNetworkOwner(object) : PhysicsSyncHost::kNoNetworkOwner;
}

}  // namespace

AvatarHooks& AvatarHooks::Get() {
    static AvatarHooks hooks;
    return hooks;
}

QVAvatar::QVAvatar() = default;

QVAvatar::~QVAvatar() = default;

// The old type plays no part. Since this needs an inactive avatar and CheckAsleep an active one,
// the two never both hold for the same change.
bool QVAvatar::CheckAwake(FrameWorkType, FrameWorkType newType) {
    return newType == FrameWorkType::WorkSpace && !IsActive;
}

bool QVAvatar::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return newType != FrameWorkType::WorkSpace && IsActive;
}

void QVAvatar::Awake() {
    BodyPartHolder::Awake();
    Humanoid.Awake();
    // A script may have put the avatar to sleep again meanwhile. Going on would give a sleeping
    // avatar a rigid body and a running state machine.
    if (!IsActive) return;  // Loading has run scripts.
    AddRigidbody();
    if (PlayerCharacter.IsPlayer() || Humanoid.IsCollisionCallBack()) AddCollisionListener();
    // The state machine and the animator come before State, whose Awake hands values to the
    // animator and may ask for the current player state.
    PlayerStateManager.Init();
    Animator.Awake();
    VehicleState.Awake();
    State.Awake();
    if (IsActive) RegisterHandlers();
}

void QVAvatar::ApplyLocalPosition(Vector3 position, Coordinate frame) {
    // Read before the base class moves the object, as the shift of a fallen ragdoll is measured
    // from here.
    const Vector3 from = GetGameObject()->Position();
    BodyPartHolder::ApplyLocalPosition(position, frame);
    // Only where the pose is decided is it held until the new place has been sent.
    if (PhysicsSyncHost* host = ObjectHooks::Get().physicsSync; host && (IsServerEntity() || IsServerSyncProperty)) {
        host->OnPlacedDirectly(*this);
    }
    // A fallen ragdoll goes along as it lies; one on its feet is put back on the bones.
    if (anim::Ragdoll* ragdoll = MovableRagdoll()) {
        const anim::Reaction* reaction = Humanoid.ReactionAvatar();
        if (reaction && reaction->State() == anim::ReactionState::Unpinned) {
            // The shift comes from the object's real positions, since `position` may be given in
            // another frame. Going from x = 2 to x = 7 moves the ragdoll by 5 and keeps the way it
            // lies.
            ragdoll->TeleportBy(GetGameObject()->Position() - from);
        } else {
            ragdoll->Teleport(GetGameObject()->Position(), GetGameObject()->Rotation(), true);
        }
    }
}

// Unlike a move, a turn treats a fallen ragdoll no differently from a standing one.
void QVAvatar::OnRotationApplied(TransformOptions options) {
    BodyPartHolder::OnRotationApplied(options);
    if (anim::Ragdoll* ragdoll = MovableRagdoll()) {
        ragdoll->Teleport(GetGameObject()->Position(), GetGameObject()->Rotation(), true);
    }
}

anim::Ragdoll* QVAvatar::MovableRagdoll() const {
    anim::Ragdoll* ragdoll = Humanoid.AnimAvatar();
    return ragdoll && ragdoll->Mode() != anim::RagdollMode::Kinematic ? ragdoll : nullptr;
}

void QVAvatar::Asleep() {
    // The seat is given up while the body still exists. When everything is being destroyed this
    // step is skipped.
    if (!CoreFunction::IsDestroyAlling) Seating.VacateSeat();
    Humanoid.DestroyEngineObjects();
    slotPoints_.clear();
    // From here until the skeleton loads again, OnAddChild takes in no children.
    IsHumanLoaded = false;
    QVHumanLoadedServices::Singleton().Remove(*this);
    BodyPartHolder::Asleep();
    Animator.DestoryController();
    SetBoneNode(nullptr);
    Seating.Forget();
    rigidbody_ = nullptr;
    rootBoxCollider_ = nullptr;
    authTouch_ = nullptr;
    collisionListener_ = nullptr;
}

void QVAvatar::OnRemove() {
    // Raised on the server and on the client whose player this is, not on other clients. Scripts
    // receive the GUID of the player, not of the avatar, so nothing is sent if the player no
    // longer resolves.
    if (PlayerCharacter.PlayerUid() > 0 && (IsServerEntity() || IsLocalPlayer())) {
        if (const QVEntity* player = Resolve(PlayerCharacter.PlayerGuid()); player && player->IsKindOf(QVPlayerIndex)) {
            LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::OnlyEventType, kCharacterRemoving, player->GetGuid());
        }
    }
    BodyPartHolder::OnRemove();
    Humanoid.DestroyEngineObjects();
}

void QVAvatar::OnAddChild(QVEntity& child) {
    // Children that come earlier are not lost: GenerateAvatar goes through all descendants.
    if (IsHumanLoaded) ExcuteChildAfterAvatarLoaded(&child);
}

void QVAvatar::OnRemoveChild(QVEntity& child) {
    if (child.As<QVScenePrimitive>()) QVHumanLoadedServices::Singleton().Remove(child);
}

void QVAvatar::ForceRefreshGotreeService(FrameWorkType type) {
    GoTree.SetServiceType(type);
    GoTree.UpdateGoTree();
    for (QVEntity* child : GetChildren()) {
        child->GoTree.SetServiceType(type);
        child->GoTree.UpdateGoTree();
    }
}

void QVAvatar::OnNameChange() {
    // While the avatar is still being read, its name must not replace the display name.
    if (IsDeserialized) Humanoid.DisplayName.Set(Name());
}

void QVAvatar::CopyTo(QVEntity& target) const {
    BodyPartHolder::CopyTo(target);
    if (auto* copy = target.As<QVAvatar>()) {
        // These scales are plain fields, not properties, so they are copied by hand.
        copy->HipHeightScale = HipHeightScale;
        copy->AvatarHeadScale = AvatarHeadScale;
        copy->AvatarDepthScale = AvatarDepthScale;
    }
}

bool QVAvatar::IComponentToQVComponent(const legacy::Record& record) {
    // An older file's animator state and seat are those of the moment it was saved: the avatar starts from its own.
    if (record.As<legacy::StateComponent>() || record.As<legacy::VehicleStateComponent>()) return false;
    if (BodyPartHolder::IComponentToQVComponent(record)) return true;
    if (!record.As<legacy::HealthComponent>()) return false;
    // The record's own component reads it for a moment; what the avatar keeps is the humanoid's health, which its
    // plate shows. The maximum comes first, so that it does not cut the health down to the one before.
    QVHealthComponent stored(*this);
    stored.OnIcomponentToQVComponent(record);
    // Fractions are dropped: 99.7 becomes 99. With a present maximum of 100 and a record of 150
    // out of 200, setting the health first would leave 100.
    Humanoid.MaxHealth.Set(TruncateToInt(stored.MaxHealth()));
    Humanoid.Health.Set(TruncateToInt(stored.Health()));
    return true;
}

// Turning it off only clears the property; a listener already added is not removed here. Awake
// reads the property to decide whether a non-player avatar needs one.
void QVAvatar::SetNeedSendCollisionLuaEvent(bool enable) {
    if (enable) AddCollisionListener();
    Humanoid.IsCollisionCallBack.Set(enable);
}

bool QVAvatar::IsLocalPlayer() const {
    const int32_t uid = PlayerCharacter.PlayerUid();
    // The test for no player comes first, so an avatar without one can never match this process's
    // player id.
    return uid != QVPlayerCharacterComponent::kNoPlayer && uid == QVGameMainPlayerService::sharedInstance().PlayerId;
}

int32_t QVAvatar::GetNetworkOwner() const {
    return NetworkOwnerOf(*this);
}

bool QVAvatar::IsOwnStateAuthority() const {
    // On a client, authority over the body is enough even if the avatar is not the local player's.
    // On the server, a player's avatar counts only while the server has authority.
    if (IsClientEntity()) return IsLocalPlayer() || IsOwnAuthority();
    return !PlayerCharacter.IsPlayer() || IsServerAuthority();
}

bool QVAvatar::IsSelfOwnAuthority() const {
    return PlayerCharacter.IsPlayer() && GetNetworkOwner() == PlayerCharacter.PlayerUid();
}

bool QVAvatar::IsOperator() const {
    return IsClientEntity() ? IsLocalPlayer() : !PlayerCharacter.IsPlayer();
}

bool QVAvatar::IsSameOwnerShip(const QVSceneInfo* other) const {
    // Two objects that are both unsynchronised share the same "no owner" value and so count as
    // having the same owner.
    return other && NetworkOwnerOf(*other) == GetNetworkOwner();
}

PlayerActionStatus QVAvatar::CurrPlayerState() const {
    return PlayerStateManager.CurrPlayerState();
}

bool QVAvatar::IsDriving() const {
    const PlayerBaseState* state = PlayerStateManager.CurrState();
    // The status must be checked before the cast, which is valid only for the seat state.
    return Seating.SubjectSeat() && state && state->Status() == PlayerActionStatus::Seat &&
           static_cast<const PlayerSeatState*>(state)->IsDriving;
}

bool QVAvatar::GetStateEnabled(PlayerActionStatus state) const {
    const PlayerBaseState* found = PlayerStateManager.FindState(state);
    return !found || found->CanEnter();
}

void QVAvatar::SetStateEnabled(PlayerActionStatus state, bool enabled) {
    if (PlayerBaseState* found = PlayerStateManager.FindState(state)) found->SetCanEnter(enabled);
}

bool QVAvatar::IsRagdollDown() const {
    const anim::Reaction* reaction = Humanoid.ReactionAvatar();
    // Wider than the test in ApplyLocalPosition: every state but Avatar counts here, not just
    // Unpinned.
    return reaction && reaction->State() != anim::ReactionState::Avatar;
}

bool QVAvatar::IsLostControl() const {
    const PlayerActionStatus state = CurrPlayerState();
    return state == PlayerActionStatus::LostControl || state == PlayerActionStatus::Get_Up || IsRagdollDown();
}

std::vector<QVScenePrimitive*> QVAvatar::WornHooks() const {
    // A local list, so adding the tool leaves the outfit's own accessories unchanged. Only direct
    // children of each holder are looked at below.
    std::vector<QVEntity*> holders = Outfit.AvatarAccessoryList();
    if (CurrentTool) holders.push_back(CurrentTool.Get());
    std::vector<QVScenePrimitive*> hooks;
    for (const QVEntity* holder : holders) {
        for (QVEntity* child : holder->GetChildren()) {
            if (child->IsKindOf(QVHookIndex)) hooks.push_back(child->As<QVScenePrimitive>());
        }
    }
    return hooks;
}

}  // namespace qv
