#include "characters/avatar/animation/animation.h"

#include "characters/avatar/avatar.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"

namespace qv {

QVAnimation::QVAnimation() {
    EntityVersion = 2;
    CurEntityVersion = 2;
}

bool QVAnimation::CheckAwake(FrameWorkType, FrameWorkType newType) {
    // A move that keeps it below its avatar in the workspace leaves it playing as it was.
    if (IsActive) return false;
    QVAvatar* avatar = QVNewAnimationComponent::GetAnimationParent(GetParent());
    if (!avatar || newType != FrameWorkType::WorkSpace) return false;
    NewAnimation.Parent = avatar;
    return true;
}

bool QVAnimation::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    if (!IsActive) return false;
    const QVAvatar* avatar = QVNewAnimationComponent::GetAnimationParent(GetParent());
    const QVAvatar* playing = NewAnimation.Parent.Get();
    return !avatar || !playing || avatar->GetGuid() != playing->GetGuid() || newType != FrameWorkType::WorkSpace;
}

void QVAnimation::Awake() {
    QVEntity::Awake();
    NewAnimation.Awake();
    AddEventRegist(EventTypeUpdate, [this] {
        NewAnimation.OnUpdate();
        OnEachFrame();
    });
    FollowPlaying();
    if (CoreFunction::IsStudioAppType()) {
        AddEventRegist(EventTypeEditorUpdate, [this] {
            if (CoreFunction::IsStudioAndNonRun() || AppConst().isInPlatformScene) NewAnimation.OnUpdate();
        });
    }
}

void QVAnimation::FollowPlaying() {
    // A stopped track's step returns at once, so it sleeps in its place among the frame's listeners.
    SetEventAwake(EventTypeUpdate, NewAnimation.IsAnimationPlaying() || StepsEachFrame());
}

void QVAnimation::Asleep() {
    NewAnimation.Asleep();
    QVEntity::Asleep();
}

}  // namespace qv
