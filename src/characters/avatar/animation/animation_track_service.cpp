/*
 * Takes what a client says about animation tracks and avatar states, checks it, and applies it to
 * the server's own entities. Messages arrive through the handlers registered at the end, which
 * pass the sender on as the acting player. Track changes then go through `Apply`, which looks the
 * animation up with `Find`, changes its `NewAnimation` with replication held back, and afterwards
 * sends the marked properties. Loading builds an entity from the message body, while a release
 * destroys one; both skip `Apply`. A request that fails a check is dropped without a reply.
 */
#include "characters/avatar/animation/animation_track_service.h"

#include <cmath>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/animation/animator_component.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/avatar/avatar.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/sender_rights.h"
#include "net/room/server_relay.h"

namespace qv {
namespace {

using enum MsgType;

// False if one value is NaN or infinite. Floats widen to double without changing that, so one
// helper serves both types. Finite values pass whatever their size or sign.
bool AllFinite(std::initializer_list<double> values) {
    return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

// Valid levels run from 0 to `kLevelCount` - 1; `kLevelCount` itself is refused.
bool IsLevel(int32_t priority) {
    return priority >= 0 && priority < QVAnimatorComponent::kLevelCount;
}

// Walks up the parent chain starting at the entity itself, so an entity counts as within itself.
// That lets a load request name the avatar as the parent.
bool IsWithin(const QVEntity& entity, const QVEntity& ancestor) {
    for (const QVEntity* at = &entity; at; at = at->GetParent()) {
        if (at == &ancestor) return true;
    }
    return false;
}

}  // namespace

// The header fields must be read in this order: GUID, class index, parent GUID, avatar GUID. What
// remains after them is the serialized object, so the avatar is checked before anything is built
// from it.
void LoadAnimationObject(RecyclableByteBuffer& body, int32_t sender, int16_t kind) {
    const int32_t guid = body.ReadInt32();
    const int16_t classIndex = body.ReadInt16();
    const int32_t parentGuid = body.ReadInt32();
    auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(body.ReadInt32(), SERVER_OWNER);
    if (!avatar || !MayCommandAvatar(sender, *avatar)) return;
    if (QVEntity* existing = CoreFunction::GetQVEntityByGuid(guid, SERVER_OWNER)) {
        // A GUID that another kind of entity holds is not the client's to reuse.
        auto* animation = existing->IsKindOf(kind) ? existing->As<QVAnimation>() : nullptr;
        // Loading a GUID again sets up the animation already there and ignores the rest of the
        // body, so a repeated request makes no duplicate.
        if (animation && IsWithin(*animation, *avatar)) BaseAnimations::InitAnimationTrack(*avatar, *animation);
        return;
    }
    // The class index comes from the client, so it must match the kind this handler was registered
    // for. 0 and -1 are not accepted as the GUID of a new object.
    if (classIndex != kind || guid == 0 || guid == -1) return;
    auto* animation = dynamic_cast<QVAnimation*>(QVEntitySerializerHelper::MakeEntityByIndex(classIndex, SERVER_OWNER));
    if (!animation) return;
    // The entity already exists when its data is read, so a read that throws must destroy it
    // before the error goes on, or a half-filled object would stay behind.
    try {
        animation->DeserializeByStream(body.Remaining(), true);
    } catch (...) {
        animation->Destroy();
        throw;
    }
    if (!animation->IsDeserialized) animation->Guid.Guid.Set(guid);
    // The collision check above used the header's GUID, so the object must end up with that same
    // one. With 7 in the header and 9 in the stream, the object is destroyed instead of slipping
    // in under an unchecked GUID.
    if (animation->GetGuid() != guid) return animation->Destroy();
    animation->OnEntityDeserializered();
    BaseAnimations::InitAnimationTrack(*avatar, *animation);
    QVEntity* parent = CoreFunction::GetQVEntityByGuid(parentGuid, SERVER_OWNER);
    // An unknown parent, or one outside this avatar, falls back to the avatar itself, so the
    // object cannot be attached to someone else's hierarchy.
    animation->SetParent(parent && IsWithin(*parent, *avatar) ? parent : avatar);
}

QVAnimationTrackService& QVAnimationTrackService::sharedInstance() {
    static QVAnimationTrackService service;
    return service;
}

// The search for the avatar starts at the animation's parent and takes the nearest one. If avatar
// B sits below avatar A, a track under B is found only by naming B. Null covers an absent
// animation, a wrong avatar and a missing right alike.
QVAnimation* QVAnimationTrackService::Find(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t owner) {
    auto* animation = CoreFunction::GetQVEntityByGuid<QVAnimation>(animationGUID, owner);
    if (!animation || animation->IsDestroyed()) return nullptr;
    const QVAvatar* avatar = QVNewAnimationComponent::GetAnimationParent(animation->GetParent());
    if (!avatar || avatar->GetGuid() != avatarGUID || !MayCommandAvatar(playerID, *avatar)) return nullptr;
    return animation;
}

template <class Change>
void QVAnimationTrackService::Apply(int32_t playerID, int32_t avatarGUID, int32_t animationGUID, int32_t owner,
                                    Change change) {
    QVAnimation* animation = Find(playerID, avatarGUID, animationGUID, owner);
    if (!animation) return;
    // The change can run code that destroys the animation, so the handle is tested before the
    // entity is touched again. If it is gone, there is nothing to restore or send.
    Handle<QVAnimation> kept = *animation;
    animation->CanSync = false;
    change(animation->NewAnimation);
    if (!kept || kept->IsDestroyed()) return;
    kept->CanSync = true;
    // Comes after `CanSync` is back on, and sends everything the change marked in one go instead
    // of property by property.
    ServerSyncPropertyUtility::SyncPropertySpcialStream(playerID, animationGUID);
}

void QVAnimationTrackService::PlayAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                 float fadeTime, float weight, float speed, bool loop, int32_t priority,
                                                 int32_t owner) {
    // One bad value drops the whole request, so a track never starts with only part of its
    // settings.
    if (!IsLevel(priority) || !AllFinite({fadeTime, weight, speed})) return;
    Apply(playerID, avatarGUID, animationGUID, owner,
          [&](QVNewAnimationComponent& track) { track.StartPlaying(fadeTime, weight, speed, loop, priority); });
}

void QVAnimationTrackService::StopAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                 float fadeTime, int32_t owner) {
    if (!AllFinite({fadeTime})) return;
    Apply(playerID, avatarGUID, animationGUID, owner, [&](QVNewAnimationComponent& track) {
        // The others fade out as the sender did.
        track.TransitionTime.Set(fadeTime);
        // Cleared after the fade time is stored, so that the new time is already in place when the
        // stop is handled.
        track.PlayAnimationTrack.Set(false);
    });
}

void QVAnimationTrackService::AdjustSpeedAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                        float speed, int32_t owner) {
    if (!AllFinite({speed})) return;
    Apply(playerID, avatarGUID, animationGUID, owner, [&](QVNewAnimationComponent& track) { track.Speed.Set(speed); });
}

void QVAnimationTrackService::AdjustTimePositionAnimationTrack(int32_t playerID, int32_t avatarGUID,
                                                               int32_t animationGUID, double timePosition,
                                                               int32_t owner) {
    if (!AllFinite({timePosition})) return;
    Apply(playerID, avatarGUID, animationGUID, owner,
          [&](QVNewAnimationComponent& track) { track.AnimationTimePosition.Set(timePosition); });
}

void QVAnimationTrackService::AdjustWeightAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                         float weight, float fadeTime, int32_t owner) {
    if (!AllFinite({weight, fadeTime})) return;
    Apply(playerID, avatarGUID, animationGUID, owner, [&](QVNewAnimationComponent& track) {
        // Target and fade time go in before the flag, because the change of `AdjustWeight` starts
        // the fade that uses them.
        track.TargetWeight.Set(weight);
        track.TransitionTime.Set(fadeTime);
        track.AdjustWeight.Set(true);
    });
    // Runs after `Apply` has sent the flag as true. Clearing it unmarked keeps the reset from
    // being sent, and lets the next request count as a change again. The animation is looked up
    // anew because the change may have destroyed it.
    if (QVAnimation* animation = Find(playerID, avatarGUID, animationGUID, owner)) {
        animation->NewAnimation.SetAdjustWeightNoSyncEnd();
    }
}

void QVAnimationTrackService::AdjustPriorityAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                           int32_t priority, int32_t owner) {
    if (!IsLevel(priority)) return;
    Apply(playerID, avatarGUID, animationGUID, owner,
          [&](QVNewAnimationComponent& track) { track.AnimationPriority.Set(priority); });
}

void QVAnimationTrackService::ReleaseAnimationTrack(int32_t playerID, int32_t avatarGUID, int32_t animationGUID,
                                                    int32_t owner) {
    // Bypasses `Apply`, since no track is left afterwards to mark or send.
    if (QVAnimation* animation = Find(playerID, avatarGUID, animationGUID, owner)) animation->Destroy();
}

void RegisterAnimationTrackMessages() {
    // Registered raw because a serialized object follows the fixed fields, and
    // `LoadAnimationObject` has to read it from the buffer itself.
    CmdProcessSystems::OnRaw(MsgTypeCsLoadAnimationTrackMsg, [](RecyclableByteBuffer& body, int32_t sender) {
        LoadAnimationObject(body, sender, QVAnimationIndex);
    });
    CmdProcessSystems::On<CS_EntityAniamtorStateMsg>([](const CS_EntityAniamtorStateMsg& m, int32_t sender) {
        auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(m.Guid, SERVER_OWNER);
        // The byte carries Tpos as -1.
        const auto action = static_cast<int8_t>(m.State);
        // The cast to a signed byte turns 255 into -1, the lower bound, while 254 becomes -2 and
        // is refused. The right asked for here is to report the avatar, not to command it as for
        // tracks.
        if (!avatar || !MayReportAvatar(sender, *avatar) || !AllFinite({m.Speed, m.BlendTreeRatio}) ||
            action < static_cast<int8_t>(ActionState::Tpos) || action > static_cast<int8_t>(ActionState::GetUp)) {
            return;
        }
        // Same pattern as `Apply`: hold replication back, change, make sure the entity survived,
        // then send.
        Handle<QVAvatar> kept = *avatar;
        avatar->CanSync = false;
        QVStateComponent& state = avatar->State;
        state.State.Set(static_cast<ActionState>(action));
        state.ApplyRootMotion.Set(false);
        state.Speed.Set(m.Speed);
        state.BlendTreeRatio.Set(m.BlendTreeRatio);
        if (!kept || kept->IsDestroyed()) return;
        kept->CanSync = true;
        // Passes the avatar's own player, where `Apply` passes the sender of the message.
        ServerSyncPropertyUtility::SyncPropertySpcialStream(kept->PlayerCharacter.PlayerUid(), m.Guid);
    });
    // The handlers keep a reference to the service; it is a function-local static, so it outlives
    // this call.
    QVAnimationTrackService& service = QVAnimationTrackService::sharedInstance();
    CmdProcessSystems::On<CS_PlayAnimationTrackMsg>([&service](const CS_PlayAnimationTrackMsg& m, int32_t sender) {
        service.PlayAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.fadeTime, m.weight, m.speed, m.loop,
                                   m.priority, SERVER_OWNER);
    });
    CmdProcessSystems::On<CS_StopAnimationTrackMsg>([&service](const CS_StopAnimationTrackMsg& m, int32_t sender) {
        service.StopAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.fadeTime, SERVER_OWNER);
    });
    CmdProcessSystems::On<CS_AdjustSpeedAnimationTrackMsg>(
        [&service](const CS_AdjustSpeedAnimationTrackMsg& m, int32_t sender) {
            service.AdjustSpeedAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.speed, SERVER_OWNER);
        });
    CmdProcessSystems::On<CS_AdjustTimePositionAnimationTrackMsg>(
        [&service](const CS_AdjustTimePositionAnimationTrackMsg& m, int32_t sender) {
            service.AdjustTimePositionAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.timePosition,
                                                     SERVER_OWNER);
        });
    CmdProcessSystems::On<CS_AdjustWeightAnimationTrackMsg>([&service](const CS_AdjustWeightAnimationTrackMsg& m,
                                                                       int32_t sender) {
        // Weight comes before fade time here, but after it in `PlayAnimationTrack`. Both are
        // floats, so a swap would compile unnoticed.
        service.AdjustWeightAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.weight, m.fadeTime, SERVER_OWNER);
    });
    CmdProcessSystems::On<CS_AdjustPriorityAnimationTrackMsg>(
        [&service](const CS_AdjustPriorityAnimationTrackMsg& m, int32_t sender) {
            service.AdjustPriorityAnimationTrack(sender, m.avatarGUID, m.animationGUID, m.priority, SERVER_OWNER);
        });
    CmdProcessSystems::On<CS_ReleaseAnimationTrackMsg>(
        [&service](const CS_ReleaseAnimationTrackMsg& m, int32_t sender) {
            service.ReleaseAnimationTrack(sender, m.avatarGUID, m.animationGUID, SERVER_OWNER);
        });
}

}  // namespace qv
