#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/script_functions/script_functions.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/recyclable_byte_buffer.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;
using enum MsgType;

QVAnimation* FindAnimation(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVAnimation>(guid, owner);
}

/// A change of an animation's track, as a function of GUID, arguments and world.
template <class... Arguments>
auto ByAnimation(void (*function)(QVAnimation&, Arguments...)) {
    return [function](int32_t guid, Arguments... arguments, int32_t owner) {
        if (QVAnimation* animation = FindAnimation(guid, owner)) function(*animation, arguments...);
    };
}

/// After a change in the client world, the room server makes it on its copy and passes it on. A track that plays on
/// no avatar has no copy there to name, so it stays a change of this client's own.
template <class Record, class... Fields>
void Tell(const QVAnimation& animation, Fields... fields) {
    if (animation.owner != CLIENT_OWNER) return;
    const QVAvatar* avatar = animation.NewAnimation.Parent.Get();
    if (!avatar) return;
    const int32_t playerID = QVGameMainPlayerService::sharedInstance().PlayerId;
    OutputMsgSystem::SendToServer(Record{playerID, avatar->GetGuid(), animation.GetGuid(), fields...});
}

/// Fades, weights and speeds that are not numbers are no change.
bool AllFinite(std::initializer_list<float> values) {
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

// Tracks.

void AdjustSpeed(QVAnimation& animation, float speed) {
    QVNewAnimationComponent& track = animation.NewAnimation;
    if (!(std::fabs(speed - track.Speed()) >= 0.01f)) return;
    track.Speed.Set(speed);
    Tell<CS_AdjustSpeedAnimationTrackMsg>(animation, speed);
}

void AdjustWeight(QVAnimation& animation, float weight, float fadeTime) {
    if (!AllFinite({weight, fadeTime})) return;
    QVNewAnimationComponent& track = animation.NewAnimation;
    track.TargetWeight.Set(weight);
    track.TransitionTime.Set(fadeTime);
    // The flag acts on its change, and nothing clears it in the server world: without this only the first call of a
    // row would fade there, and only the first would reach the clients.
    track.AdjustWeight.Store(false);
    track.AdjustWeight.Set(true);
    Tell<CS_AdjustWeightAnimationTrackMsg>(animation, weight, fadeTime);
}

void AdjustPriority(QVAnimation& animation, int32_t priority) {
    animation.NewAnimation.AnimationPriority.Set(priority);
    Tell<CS_AdjustPriorityAnimationTrackMsg>(animation, priority);
}

/// From the stored time position. Playing at it starts the track even when its flag is set already.
void PlayAnimation(int32_t guid, int32_t owner, bool isPlayAtTimePosition) {
    QVAnimation* animation = FindAnimation(guid, owner);
    if (!animation) return;
    if (isPlayAtTimePosition) {
        animation->NewAnimation.SetPlay(true);
    } else {
        animation->NewAnimation.PlayAnimationTrack.Set(true);
    }
}

void StopAnimation(QVAnimation& animation) {
    animation.NewAnimation.PlayAnimationTrack.Set(false);
}

void AdjustPlayAnimation(QVAnimation& animation, float fadeTime, float weight, float speed, bool loop,
                         int32_t priority) {
    if (!AllFinite({fadeTime, weight, speed})) return;
    animation.NewAnimation.StartPlaying(fadeTime, weight, speed, loop, priority);
    Tell<CS_PlayAnimationTrackMsg>(animation, fadeTime, weight, speed, loop, priority);
}

void AdjustStopAnimation(QVAnimation& animation, float fadeTime) {
    if (!AllFinite({fadeTime})) return;
    QVNewAnimationComponent& track = animation.NewAnimation;
    track.TransitionTime.Set(fadeTime);
    track.PlayAnimationTrack.Set(false);
    Tell<CS_StopAnimationTrackMsg>(animation, fadeTime);
}

/// The position that the track kept, which lies within its clip, is what the server is told.
void AdjustAnimationTimePosition(QVAnimation& animation, double timePosition) {
    QVNewAnimationComponent& track = animation.NewAnimation;
    if (!track.Clip()) return;
    track.AnimationTimePosition.Set(timePosition);
    Tell<CS_AdjustTimePositionAnimationTrackMsg>(animation, track.AnimationTimePosition());
}

// Loading onto avatars.

/// The animation, where it may be loaded onto that avatar: it lies under no avatar or under that one.
QVAnimation* Loadable(int32_t avatarGUID, int32_t animationGUID, int32_t owner) {
    const QVAvatar* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGUID, owner);
    QVAnimation* animation = FindAnimation(animationGUID, owner);
    if (!avatar || !animation) return nullptr;
    const QVAvatar* parent = animation->NewAnimation.Parent.Get();
    return !parent || parent == avatar ? animation : nullptr;
}

/// Asks the room server to make the animation under the avatar and load its track there, as message `kind` with its
/// class `classIndex`; the result comes back by replication. Only a client asks: the server's own scripts place the
/// object themselves.
void SendLoad(const QVAnimation& animation, int32_t avatarGUID, MsgType kind, int16_t classIndex) {
    const QVEntity* parent = animation.GetParent();
    RecyclableByteBuffer body;
    body.Write(animation.GetGuid());
    body.Write(classIndex);
    body.Write(parent ? parent->GetGuid() : kNone);
    body.Write(avatarGUID);
    Bytes stream = body.ToBytes();
    animation.SerializerTemplateByStream(stream);
    OutputMsgSystem::SendRaw(CLIENT_OWNER, kEveryPlayer, kind, stream);
}

void LoadDanceAnimation(int32_t avatarGUID, int32_t animationGUID, int32_t owner) {
    const QVAnimation* dance = Loadable(avatarGUID, animationGUID, owner);
    if (!dance || !dance->IsKindOf(QVDanceAnimationIndex) || owner != CLIENT_OWNER) return;
    if (dance->NewAnimation.ClipId().empty()) return;
    SendLoad(*dance, avatarGUID, MsgTypeCsLoadDanceAnimationTrackMsg, QVDanceAnimationIndex);
}

void LoadAnimation(int32_t avatarGUID, int32_t animationGUID, int32_t owner) {
    const QVAnimation* animation = Loadable(avatarGUID, animationGUID, owner);
    if (!animation || owner != CLIENT_OWNER || animation->NewAnimation.ClipId().empty()) return;
    // A dance brings its sound along, so the server makes one of its own kind.
    if (animation->IsKindOf(QVDanceAnimationIndex)) return LoadDanceAnimation(avatarGUID, animationGUID, owner);
    SendLoad(*animation, avatarGUID, MsgTypeCsLoadAnimationTrackMsg, QVAnimationIndex);
}

void ReleaseAnimation(int32_t avatarGUID, int32_t animationGUID, int32_t owner) {
    QVAnimation* animation = Loadable(avatarGUID, animationGUID, owner);
    if (!animation) return;
    const QVAvatar* parent = animation->NewAnimation.Parent.Get();
    const int32_t playerID = QVGameMainPlayerService::sharedInstance().PlayerId;
    const CS_ReleaseAnimationTrackMsg message{playerID, parent ? parent->GetGuid() : avatarGUID, animation->GetGuid()};
    if (!Destroy(*animation) || owner != CLIENT_OWNER) return;
    OutputMsgSystem::SendToServer(message);
}

/// Never nil.
std::vector<int32_t> GetPlayingAnimation(int32_t avatarGuid, bool isonly, int32_t owner) {
    std::vector<int32_t> playing;
    const QVAvatar* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGuid, owner);
    if (!avatar) return playing;
    for (const QVEntity* descendant : avatar->GetDescendants()) {
        const auto* animation = descendant->As<QVAnimation>();
        if (!animation || !animation->NewAnimation.IsAnimationPlaying()) continue;
        playing.push_back(animation->GetGuid());
        if (isonly) break;
    }
    return playing;
}

/// Any animation in the world, not only one of the player's avatar, as long as the player has an avatar.
void StopPlayerAnimationByPlayer(int32_t guid, int32_t animationGuid, int32_t owner) {
    if (!AvatarHooks::Call(AvatarHooks::Get().playerHasCharacter, guid, owner)) return;
    if (QVAnimation* animation = FindAnimation(animationGuid, owner)) StopAnimation(*animation);
}

// The same on the objects, in their own world.

void PlayOnObject(QVAnimation& animation, bool isPlayAtTimePosition) {
    PlayAnimation(animation.GetGuid(), animation.owner, isPlayAtTimePosition);
}

void LoadOnAvatar(QVAvatar& avatar, const QVAnimation& animation) {
    LoadAnimation(avatar.GetGuid(), animation.GetGuid(), avatar.owner);
}

void ReleaseFromAvatar(QVAvatar& avatar, const QVAnimation& animation) {
    ReleaseAnimation(avatar.GetGuid(), animation.GetGuid(), avatar.owner);
}

lua::Array<QVEntity*> PlayingOn(const QVAvatar& avatar, bool isonly) {
    std::vector<QVEntity*> playing;
    for (const int32_t guid : GetPlayingAnimation(avatar.GetGuid(), isonly, avatar.owner)) {
        playing.push_back(QVEntityManager::GetQVEntityByGuid(guid, avatar.owner));
    }
    return {std::move(playing)};
}

void BindObjects(ScriptApi& api) {
    api.Objects(QVAnimationIndex)
        .Method("AdjustSpeed", &AdjustSpeed, "speed: a change below 0.01 is none")
        // Not "AdjustWeight": that is the stored flag of the track, which scripts set as a property.
        .Method("AdjustTrackWeight", &AdjustWeight, "weight, fadeTime")
        .Method("AdjustPriority", &AdjustPriority, "priority")
        .Method("PlayAnimation", &PlayOnObject, lua::Defaults(false), "[isPlayAtTimePosition]")
        .Method("StopAnimation", &StopAnimation)
        .Method("AdjustPlayAnimation", &AdjustPlayAnimation, "fadeTime, weight, speed, loop, priority")
        .Method("AdjustStopAnimation", &AdjustStopAnimation, "fadeTime")
        .Method("AdjustAnimationTimePosition", &AdjustAnimationTimePosition, "timePosition");
    api.Objects(QVAvatarIndex)
        .Method("LoadAnimation", &LoadOnAvatar, "animation: a client asks the room server to load it")
        .Method("ReleaseAnimation", &ReleaseFromAvatar, "animation")
        .Method("GetPlayingAnimation", &PlayingOn, lua::Defaults(false), "[isonly]");
}

}  // namespace

void BindAnimations(ScriptApi& api) {
    BindObjects(api);
    api.Helper()
        .Function("QVAnimation_AdjustSpeed", ByAnimation(&AdjustSpeed),
                  "guid, speed, owner: a change below 0.01 is none")
        .Function("QVAnimation_AdjustWeight", ByAnimation(&AdjustWeight), "guid, weight, fadeTime, owner")
        .Function("QVAnimation_AdjustPriority", ByAnimation(&AdjustPriority), "guid, priority, owner")
        .Function("QVAnimation_PlayAnimation", &PlayAnimation, lua::Defaults(false),
                  "guid, owner [, isPlayAtTimePosition]: from the stored position; true starts even a flagged track")
        .Function("QVAnimation_StopAnimation", ByAnimation(&StopAnimation), "guid, owner")
        .Function("QVAnimation_AdjustPlayAnimation", ByAnimation(&AdjustPlayAnimation),
                  "guid, fadeTime, weight, speed, loop, priority, owner")
        .Function("QVAnimation_AdjustStopAnimation", ByAnimation(&AdjustStopAnimation), "guid, fadeTime, owner")
        .Function("QVAnimation_AdjustAnimationTimePosition", ByAnimation(&AdjustAnimationTimePosition),
                  "guid, timePosition, owner: seconds, brought within the clip; nothing before the clip is loaded")
        .Function("QVAvatar_LoadAnimation", &LoadAnimation,
                  "avatarGUID, animationGUID, owner: a client asks the room server to load it onto the avatar")
        .Function("QVAvatar_LoadDanceAnimation", &LoadDanceAnimation,
                  "avatarGUID, animationGUID, owner: the same for a dance, which brings its sound")
        .Function("QVAvatar_ReleaseAnimation", &ReleaseAnimation, "avatarGUID, animationGUID, owner")
        .Function("QVAvatar_GetPlayingAnimation", &GetPlayingAnimation,
                  "avatarGuid, isonly, owner: the playing tracks below it; only the first with isonly")
        .Function("StopPlayerAnimationByPlayer", &StopPlayerAnimationByPlayer,
                  "guid, animationGuid, owner: while the player has an avatar");
}

}  // namespace qv
