/*
 * Carries a change of health from the setter through to death. SetHealth corrects and stores the
 * value, OnHealth tells scripts the difference and calls Die once nothing is left, and Die marks
 * the avatar, announces the death and has HumanoidDie take the body out of play. OldHealth is the
 * shared reference for the difference and is brought up to date only after scripts were told. For
 * players, a timer started on death later runs the resurrection.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/commands/state_commands.h"
#include "characters/avatar/humanoid/health_panel.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/ragdoll/ragdoll.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

using LuaCmdService::ConcatGuid;

void CallDeathScreen(std::string_view function) {
    AvatarHooks::Call(AvatarHooks::Get().callApplicationLua, "ReduceHealthPanelCtrl", function);
}

/// Turns a child of a dead avatar into an ordinary object that falls by itself.
void BreakOff(QVSceneInfo& child, bool simulatedHere) {
    Node* node = child.GetGameObject();
    // A child without a node has nothing in the scene to break off.
    if (!node) return;
    EngineObjectFactory::SetParent(node, child.owner);
    node->SetLayerRecursively(LayerDefine::DefaultLayer);

    auto* part = child.As<QVScenePrimitive>();
    // Other placed objects only change parent and layer; the physics settings below exist on scene
    // primitives.
    if (!part) return;
    EntityExtension::LocalTranfromToWorld(part);
    part->PhysicsProperty.Active.Set(true);
    part->PhysicsProperty.Anchored.Set(false);
    part->PhysicsProperty.CanCollide.Set(true);
    part->RefreshPhysicsMaterial();
    // Only the side that simulated the avatar takes over its pieces, and only those that have a
    // sync component.
    if (simulatedHere && part->GetSyncNetComponent(true)) {
        AvatarHooks::Call(AvatarHooks::Get().takeAuthorityOfPart, *part);
    }
}

}  // namespace

void QVHumanoidComponent::SetHealth(int32_t health) {
    // An immortal avatar stops at 1: a hit that would set 0 or less stores 1, so OnHealth never
    // finds it dead through this path.
    if (Avatar().IsImmortal()) health = std::max(health, 1);
    // Values that arrive while the entity is still being read are stored quietly, so loading
    // neither calls scripts nor kills.
    if (Health.Assign(health) && Entity().IsDeserialized) OnHealth();
}

void QVHumanoidComponent::OnMaxHealth() {
    // With health 180, lowering the maximum from 200 to 150 sets 150, and scripts hear of -30.
    // Raising the maximum leaves the health as it is.
    SetHealth(std::min(Health(), MaxHealth()));
    // An avatar without its body shows no bar to refresh, even where its panel was made.
    if (Body()) RefreshHealth();
}

void QVHumanoidComponent::OnHealth() {
    // In the studio without a running game, the value is still capped and the bar refreshed, but
    // scripts hear nothing and nobody dies.
    if (!CoreFunction::IsStudioAndNonRun()) {
        if (!Body()) return;
        LuaCmdService::ProcessLuaEvent(Owner(), ConcatGuid, QVEventType::onAvatarHealthChange, GetObjGuid(),
                                       static_cast<float>(Health()) - OldHealth());
        if (Health() < 1) {
            Health.Store(0);
            // IsDeath keeps further hits on a dead avatar from starting a second death.
            if (Entity().IsActive && !Avatar().IsDeath()) Die();
        }
    }
    Health.Store(std::min(Health(), MaxHealth()));
    OldHealth.Store(static_cast<float>(Health()));
    RefreshHealth();
}

void QVHumanoidComponent::RefreshHealth() {
    if (healthPanel_) healthPanel_->UpdateHealth();
}

void QVHumanoidComponent::Die() {
    QVAvatar& avatar = Avatar();
    // Comes before anything that can run scripts, so that a change of health made by them does not
    // lead OnHealth into Die again.
    avatar.MarkDead();
    if (avatar.IsSeatState()) CoreFunction::ForceLeaveCurrState(avatar);
    if (avatar.PlayerCharacter.IsPlayer()) {
        AnnouncePlayerDeath();
    } else {
        LuaCmdService::ProcessLuaEvent(Owner(), ConcatGuid, kAvatarDied, GetObjGuid());
    }
    // Tested again, since the avatar may have been switched off while the death was announced.
    if (avatar.IsActive) HumanoidDie();
}

void QVHumanoidComponent::AnnouncePlayerDeath() {
    QVAvatar& avatar = Avatar();
    const bool isLocal = avatar.IsClientEntity() && avatar.IsLocalPlayer();
    if (isLocal) CallDeathScreen("Show");

    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, QVEventType::Lua_Event_PlayerDead,
                                avatar.PlayerCharacter.PlayerUid(), avatar.GetGuid());
    if (const QVEntity* players = RootObjService::GetRootEntityByType(FrameWorkType::Players, Owner())) {
        LuaCmdService::ProcessLuaEvent(Owner(), ConcatGuid, kPlayersAvatarDied, players->GetGuid(), avatar.PlayerId);
    }

    // By then the avatar is often gone, as after a fall out of the world.
    const std::function<void()> resurrect = AvatarHooks::Call(AvatarHooks::Get().playerDied, avatar);
    // The delay is read now, 3 seconds by default, and later changes do not move it. The callback
    // captures copies and not this, so it can run after the humanoid is gone.
    GameResourceManager::Instance().Delay(ResurrectionTime(), [isLocal, resurrect] {
        if (isLocal) CallDeathScreen("Hide");
        if (resurrect) resurrect();
    });
}

void QVHumanoidComponent::HumanoidDie() {
    QVAvatar& avatar = Avatar();
    if (healthPanel_) healthPanel_->Hide();
    avatar.PhysicMovement.Steer({}, {}, false);
    // Comes before the parts break off, so that worn things already hang on their body part and
    // travel with it.
    HumanoidDieHandleHook();
    if (DeadMode() == DeadShowMode::Break) {
        for (QVEntity* child : avatar.GetChildren()) {
            if (auto* placed = child->As<QVSceneInfo>()) BreakOff(*placed, avatar.IsOwnAuthority());
        }
    }
    // The root body and box stop taking part in physics, which leaves the movement to the ragdoll
    // or the loose parts.
    if (physics::Body* body = avatar.Rigidbody()) body->SetKinematic(true);
    if (physics::BoxCollider* box = avatar.RootBoxCollider()) box->SetEnabled(false);
    if (ragdoll_) {
        ragdoll_->SetLayer(LayerDefine::AvatarPhysAnim);
        ragdoll_->Kill();
    }
    if (!avatar.PlayerCharacter.IsPlayer()) avatar.DestroyPhySyncComponent(true);
}

// What is worn or held goes on with the body part that it hung near.
void QVHumanoidComponent::HumanoidDieHandleHook() {
    for (QVScenePrimitive* hook : Avatar().WornHooks()) {
        const auto* carrier = dynamic_cast<QVScenePrimitive*>(Avatar().GetBodyPartByName(hook->HookPointName()));
        // A split hook belongs to a larger assembly, which must move as a whole; otherwise the
        // hook's own node moves.
        const QVSceneInfo* assembly = hook->PhysicsProperty.IsSplit() ? hook->SplitParent() : nullptr;
        Node* node = (assembly ? assembly : hook)->GetGameObject();
        // Without a matching body part that has a node, the thing stays where it hangs.
        if (node && carrier && carrier->GetGameObject()) node->SetParent(carrier->GetGameObject());
    }
}

}  // namespace qv
