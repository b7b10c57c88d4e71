/*
 * Runs an avatar's work for each of the engine's update events. The plain update counts down the
 * force field, handles the spawn effect or the fall limit, then steps the animation and any walk.
 * The fixed step drives the state machine, vehicle, walk and seat. The late update puts the body's
 * offsets onto the animated bones first, because the skeleton's joint turns, the health panel and
 * the ragdoll come after that pose. IsMarkRetarget carries a request for a rebuild into the next
 * late update, which uses it up.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/commands/born_effect.h"
#include "characters/avatar/humanoid/health_panel.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "engine/animation/animator.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/tasks/clock.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

float FallenPartsDestroyHeight() {
    return static_cast<float>(QVGameSettingService::map.FalenPartsDestroyHeight);
}

}  // namespace

void QVAvatar::RegisterHandlers() {
    AddEventRegist(EventTypeUpdate, [this] { OnUpdate(); });
    AddEventRegist(EventTypeFixedUpdate, [this] { OnFixedUpdate(); });
    AddEventRegist(EventTypeLateUpdate, [this] { OnLateUpdate(); });
    AddEventRegist(EventTypePlay, [this] { OnEditPlay(); });
    AddEventRegist(EventTypeEditorLateUpdate, [this] { EditorLateUpdate(); });
    if (!IsLocalPlayer()) return;
    AddEventRegist(EventTypeOtherPlayerSeatDown, [this](QVEntity*, const std::any& assemblyGuid) {
        Seating.OtherPlayerSeatDown(std::any_cast<int32_t>(assemblyGuid));
    });
}

void QVAvatar::OnUpdate() {
    if (!GetGameObject()) return;
    // A move of one unit or less is not recorded, so the fall check below may read a height up to
    // one unit old. With a limit of -500 and -499.8 recorded, an avatar at -500.5 stays until it
    // has moved further.
    if (const Vector3 position = Transform.Position(); (position - prePosition_).SqrMagnitude() > 1) {
        prePosition_ = position;
    }
    // Each world counts down for itself.
    if (const float left = Humanoid.ForceFiledDuration(); left > 0) {
        // The last step may end below zero, for instance 0.01 - 0.016 = -0.006, so readers have to
        // test for > 0 and not for zero.
        Humanoid.ForceFiledDuration.Store(left - Clock::DeltaTime());
    }

    if (!IsServerEntity()) {
        RefreshEffectLogic();
    } else if (prePosition_.y < FallenPartsDestroyHeight()) {
        Humanoid.Health.Set(0);
        Destroy();
        // Leaves at once, so that neither the animator nor the walk runs on an avatar just
        // destroyed.
        return;
    }
    Animator.Update();
    MovePoint.MoveUpdate();
}

void QVAvatar::RefreshEffectLogic() {
    Node* effect = Humanoid.Effect();
    if (!effect) return;
    const bool shown = Humanoid.ForceFiledDuration() > 0 && Humanoid.Health() > 0;
    if (shown) {
        Vector3 position = effect->LocalPosition();
        position.x = CoreFunction::kBornEffectReach - CoreFunction::kBornEffectReachPerHeadScale * AvatarHeadScale;
        effect->SetLocalPosition(position);
    }
    effect->SetActive(shown);
}

void QVAvatar::OnFixedUpdate() {
    if (!IsActive) return;
    PlayerStateManager.FixedStep();
    VehicleState.FixedUpdate();
    MovePoint.MoveUpdate();
    Seating.FixedStep();
}

void QVAvatar::OnLateUpdate() {
    PlayerStateManager.FollowGroundBetweenSteps();
    // The mark is cleared before the rebuild, so one that is set during the rebuild still counts
    // in the next frame.
    const bool marked = std::exchange(IsMarkRetarget, false);
    if (marked) AnimRetargetService::AddHumaniodAniReTarget(*this);
    if (boneNode_) {
        // The bones' watchers heard of the animation's pose a moment ago, and most still wait with it.
        anim::Animator* animator = Humanoid.SkeletonAnimator();
        AnimRetargetService::Retargeting(*boneNode_, animator ? &animator->LastPose() : nullptr);
    }
    if (marked && boneNode_ && boneNode_->bone) {
        SetRootBoxCollider(boneNode_->bone.Get());
        AnimRetargetService::RetargetPhysAnim(*this);
    }
    HumanoidSkeletonRotation.LateUpdate(Humanoid);
    if (HealthPanel* panel = Humanoid.GetHealthPanel()) panel->OnUpdate();
    if (anim::Ragdoll* ragdoll = Humanoid.AnimAvatar(); ragdoll && ragdoll->GetNode().IsActiveInHierarchy()) {
        ragdoll->LateStep();
    }
}

void QVAvatar::EditorLateUpdate() {
    Animator.Update();
    if (HealthPanel* panel = Humanoid.GetHealthPanel()) panel->OnUpdate();
}

void QVAvatar::OnEditPlay() {
    if (!IsActive) return;
    if (anim::Ragdoll* ragdoll = Humanoid.AnimAvatar()) ragdoll->SetMode(anim::RagdollMode::Active);
    if (boneNode_) AnimRetargetService::RetargetPhysAnim(*this);
    Humanoid.OnHealth();
}

}  // namespace qv
