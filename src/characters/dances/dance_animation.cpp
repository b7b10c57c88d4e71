/*
 * Ties a sound source to the life of a dance animation: it sounds from the object of the avatar
 * that owns the animation, is started and stopped by the track's playing state, and repeats when
 * the track loops.
 */
#include "characters/dances/dance_animation.h"

#include "characters/avatar/avatar.h"
#include "core/runtime/app_service.h"

namespace qv {

void QVDanceAnimation::Awake() {
    QVAnimation::Awake();
    // The music comes from the dancer; the room server plays none.
    QVAvatar* dancer = NewAnimation.Parent.Get();
    Node* node = dancer ? dancer->GetGameObject() : nullptr;
    if (node && !CoreFunction::IsServerAppType()) AudioSource.Awake(*node);
    AddEventRegist(EventTypePlay, [this] {
        // Playing on a server entity puts the source back to sleep, so the play event leaves no
        // sound active there.
        if (IsServerEntity()) AudioSource.Asleep();
    });
}

void QVDanceAnimation::Asleep() {
    AudioSource.Asleep();
    QVAnimation::Asleep();
}

void QVDanceAnimation::OnRemove() {
    QVAnimation::OnRemove();
    AudioSource.OnRemove();
}

bool QVDanceAnimation::IsA(int16_t classIndex) const {
    return classIndex == QVObjectIndex || classIndex == QVDanceAnimationIndex;
}

void QVDanceAnimation::PreLoad() {
    QVAnimation::PreLoad();
    AudioSource.PreLoad();
}

void QVDanceAnimation::OnTrackPlaying(bool playing) {
    AudioSource.Status.Set(playing ? AudioSourceStatus::Play : AudioSourceStatus::Stop);
}

void QVDanceAnimation::OnTrackLooped(bool looped) {
    AudioSource.IsLoop.Set(looped);
}

}  // namespace qv
