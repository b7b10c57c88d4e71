/*
 * Turns the local player's avatar with the camera while the view is in first person. A chain of
 * checks comes first; what passes is either rotated at once or given a yaw for its physical
 * movement.
 */
#include "characters/players/first_person.h"

#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "core/runtime/game_services.h"
#include "engine/ragdoll/reaction.h"
#include "world/rendering/camera/camera_component.h"

namespace qv {
namespace {

/// A camera that follows more closely than this is in the head.
constexpr float kFirstPersonDistance = 0.2f;

bool IsLocalCharacter(const QVAvatar& avatar) {
    return avatar.IsClientEntity() && avatar.IsLocalPlayer() &&
           avatar.GetGuid() == QVGameMainPlayerService::sharedInstance().EntityGuid;
}

// Either condition is enough: at a distance of 0.1 the view counts as first person under any
// control type, while at 0.2 the control type decides.
bool IsFirstPerson(const QVCameraComponent& camera) {
    const QVPlayer* player = QVPlayer::Local();
    return player && (player->StarterPlayer.ControlType() == HandleMode::TheFirstPerson ||
                      camera.Distance() < kFirstPersonDistance);
}

// An avatar without a reaction counts as off its feet and isn't turned.
bool IsOnItsFeet(const QVAvatar& avatar) {
    const anim::Reaction* reaction = avatar.Humanoid.ReactionAvatar();
    return reaction && reaction->State() == anim::ReactionState::Avatar;
}

}  // namespace

void HandleTheFirstPerson(const QVCameraComponent& camera, QVSceneInfo& subject) {
    auto* avatar = subject.As<QVAvatar>();
    if (!avatar || !IsLocalCharacter(*avatar) || !IsFirstPerson(camera)) return;
    if (avatar->IsDriving() || !IsOnItsFeet(*avatar)) return;

    if (avatar->IsStableModeHard() && avatar->PlayerStateManager.AvatarStatusSwitch()) {
        const Vector3 angles = avatar->Transform.WorldRotation().EulerAngles();
        // Only the yaw is replaced: angles of (5, 30, 0) with a camera yaw of 90 become (5, 90,
        // 0).
        avatar->Transform.SetWorldRotation(Quaternion::Euler({angles.x, camera.Yaw(), angles.z}));
    } else {
        avatar->PhysicMovement.TurnYaw = camera.Yaw();
    }
}

}  // namespace qv
