#pragma once

#include <cstdint>

namespace qv {

class QVAnimation;
class RecyclableByteBuffer;

/// Applies the track changes that a client made to its own copy to the server's copy, and passes them on to the
/// other players. `playerID` is the sender of the message, never what it wrote about itself: a change is refused
/// unless the animation lies under the named avatar and the sender may command that avatar.
class QVAnimationTrackService {
public:
    static QVAnimationTrackService& sharedInstance();

    void PlayAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, float fadeTime, float weight,
                            float speed, bool loop, int32_t priority, int32_t owner);
    void StopAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, float fadeTime, int32_t owner);
    void AdjustSpeedAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, float speed,
                                   int32_t owner);
    void AdjustTimePositionAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                          double timePosition, int32_t owner);
    void AdjustWeightAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, float weight,
                                    float fadeTime, int32_t owner);
    void AdjustPriorityAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t priority,
                                      int32_t owner);
    void ReleaseAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t owner);

private:
    /// The animation, if the sender may change it.
    static QVAnimation* Find(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t owner);
    /// Changes the server's copy without replicating it, then sends all that it marked to the other players.
    template <class Change>
    static void Apply(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t owner, Change change);
};

/// Connects the room messages of the tracks to the service.
void RegisterAnimationTrackMessages();

/// A script of the sender's client loaded an animation object of class `kind` onto an avatar that the sender may
/// command. A new one goes under the avatar, or under the named parent if that lies within the avatar; it may not take
/// a GUID that another entity holds.
void LoadAnimationObject(RecyclableByteBuffer& body, int32_t sender, int16_t kind);

}  // namespace qv
