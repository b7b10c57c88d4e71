/*
 * Plays one clip on the avatar above the animation entity and reports its progress to scripts. A
 * clip id starts a load, and OnClipLoaded keeps the clip and starts the track if play was asked
 * for in the meantime. While the track plays, OnUpdate copies the animator's time into the time
 * position, raises the clip's events and lets EndPass loop or stop the track. These steps share
 * playTime_, loopCount_, startPosition_ and the event flags, so a start or restart resets the
 * counts and flags together. The NoSync setters store a value first and act on it only when
 * Executable allows.
 */
#include "characters/avatar/animation/animation_track_component.h"

#include <cmath>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/animation_records.h"
#include "engine/animation/clip.h"
#include "engine/tasks/clock.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/rendering/rendering_events.h"

namespace qv {
namespace {

// These keys have names because code outside Describe refers to them too; they must match the
// numbers used there.
constexpr int kSpeedKey = 3;
constexpr int kPlayKey = 10;
constexpr int kCurrentWeightKey = 14;
constexpr int kIsAnimationPlayingKey = 15;

/// The name of a clip event, which scripts tell apart by the animation's GUID, and its value.
std::pair<std::string, std::string> SplitEventText(const std::string& text, int32_t guid) {
    // Only the first semicolon splits: "step;left" for GUID 42 gives "step42" and "left". Text
    // without one is all name, with an empty value.
    const size_t separator = text.find(';');
    std::string name = text.substr(0, separator);
    std::string value = separator == std::string::npos ? std::string() : text.substr(separator + 1);
    return {name + std::to_string(guid), std::move(value)};
}

}  // namespace

QVNewAnimationComponent::QVNewAnimationComponent(QVAnimation& entity)
    : QVComponent(entity, SchemaOf<QVNewAnimationComponent>()) {}

// Files find a field by its key number, so a new field needs a number of its own; 4 is taken
// although no field holds it.
void QVNewAnimationComponent::Describe(Schema<QVNewAnimationComponent>& s) {
    using Self = QVNewAnimationComponent;
    using Old = legacy::NewAnimationComponent;
    s.Component("NewAnimation", NewAnimationComponentIndex);
    // Some keys are read from files and thrown away, while scripts keep a value of their own under the same number.
    const auto scriptOnly = [&]<class T>(std::string_view name, int key, Property<T> Self::*field) {
        s.Field(name, Key{key}, field)
            .LoadOnly()
            .NoClone()
            .Setter([](Self&, const T&) {})
            .ScriptSetter([field](Self& self, const T& value) { (self.*field).Store(value); });
    };
    s.Field("ClipId", Key{0}, &Self::ClipId).Apply(&Self::OnClipId).Legacy(&Old::ClipId);
    scriptOnly("Action", 1, &Self::AnimationState);
    scriptOnly("LocalClipId", 2, &Self::LocalClipId);
    s.Field("Speed", Key{kSpeedKey}, &Self::Speed).Range(0, 100).Apply(&Self::OnSpeed).Legacy(&Old::Speed);
    s.Dropped<int64_t>("GoodsID_ClipId", Key{4});
    scriptOnly("UpperBodyPriority", 5, &Self::UpperBodyPriority);
    scriptOnly("UnderBodyPriority", 6, &Self::UnderBodyPriority);
    scriptOnly("LeftPriority", 7, &Self::LeftPriority);
    scriptOnly("RightPriority", 8, &Self::RightPriority);
    s.Field("Loop", Key{9}, &Self::Loop).Always().Apply(&Self::OnLoop).Legacy(&Old::Loop);
    s.Field("Play", Key{kPlayKey}, &Self::Play)
        .LoadOnly()
        .NoClone()
        .Setter([](Self&, const bool&) {})
        .ScriptSetter(&Self::SetPlay);
    s.Field("Priority", Key{11}, &Self::AnimationPriority).OnChange(&Self::OnPriority);
    s.Field("TransitionTime", Key{12}, &Self::TransitionTime);
    s.Field("TargetWeight", Key{13}, &Self::TargetWeight).Range(0, 1);
    s.Accessor("CurrentWeight", Key{kCurrentWeightKey}, &Self::CurrentWeight).NotStored();
    s.Field("IsAnimationPlaying", Key{kIsAnimationPlayingKey}, &Self::IsAnimationPlaying)
        .NotStored()
        .NoClone()
        .ReadOnly()
        .OnChange([](Self& self) { self.Animation().FollowPlaying(); });
    s.Field("PlayAnimationTrack", Key{17}, &Self::PlayAnimationTrack).NoClone().Apply([](Self& self) {
        // The room server's change to an avatar that its own player simulates plays with the poses of its step.
        if (self.Entity().IsServerSyncProperty && self.Parent &&
            AvatarHooks::Call(AvatarHooks::Get().holdBackTrackChange, self.Animation(), *self.Parent)) {
            return;
        }
        self.OnPlayAnimationTrack(self.PlayAnimationTrack());
    });
    s.Field("AdjustWeight", Key{18}, &Self::AdjustWeight).NoClone().OnChange(&Self::OnAdjustWeight);
    s.Field("AnimationTimePosition", Key{19}, &Self::AnimationTimePosition)
        .Marks(Marking::Never)
        .Getter(&Self::GetAnimationTimePosition)
        .Setter([](Self& self, const double& position) { self.SetAnimationPosition(position); });
    s.Field("AnimationLength", Key{20}, &Self::AnimationLength).ReadOnly();
}

QVAnimation& QVNewAnimationComponent::Animation() const {
    return static_cast<QVAnimation&>(Entity());
}

// The search begins with `entity` itself, so an avatar passed in is its own answer.
QVAvatar* QVNewAnimationComponent::GetAnimationParent(QVEntity* entity) {
    for (; entity; entity = entity->GetParent()) {
        if (auto* avatar = entity->As<QVAvatar>()) return avatar;
    }
    return nullptr;
}

void QVNewAnimationComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    // Must come first, as the check below looks at the Speed that this call has read.
    QVComponent::OnDeserialize(reader, key);
    // Files of the first version kept 0 for the recorded speed.
    if (key == kSpeedKey && Entity().CurEntityVersion <= 1 && std::fabs(Speed()) < 0.001f) Speed.Store(1);
}

// The guard for code that goes through Parent or clip_: either may be null, the avatar while the
// track sleeps and the clip until its load is answered.
bool QVNewAnimationComponent::CanPlay() const {
    return Parent && clip_;
}

float QVNewAnimationComponent::CurrentWeight() const {
    return Parent ? Parent->Animator.CurrentWeightOf(Animation()) : 0;
}

// In the studio outside a run, the position shown is the one from which the track will start.
double QVNewAnimationComponent::GetAnimationTimePosition() const {
    return CoreFunction::IsStudioAndNonRun() ? startPosition_ : AnimationTimePosition();
}

// Takes any number: the sign is dropped, a position past the end is folded back and a non-finite
// one becomes 0. With a loaded clip of length 2, -5 becomes 5 and then 1. On a stopped track the
// result is also the next start position; while it plays, startPosition_ stays as it was. The
// animator is not moved here.
void QVNewAnimationComponent::SetAnimationPosition(double position) {
    if (position == AnimationTimePosition()) return;
    const double length = AnimationLength();
    double kept = std::isfinite(position) ? std::fabs(position) : 0;
    if (kept > length && clip_ && length > 0) kept = std::fmod(kept, length);
    if (length == 0) kept = 0;
    AnimationTimePosition.Store(kept);
    if (!IsAnimationPlaying()) startPosition_ = kept;
}

void QVNewAnimationComponent::ResetAnimationPosition() {
    SetAnimationPosition(startPosition_);
}

void QVNewAnimationComponent::OnAnimationTimePosition() {
    if (!CanPlay() || !IsAnimationPlaying()) return;
    // The animator's time runs on over the passes, so the finished ones are added: position 0.5 in
    // a clip of length 2 after 3 passes is time 6.5.
    Parent->Animator.SetTime(Animation(), AnimationTimePosition() + double{AnimationLength()} * loopCount_);
}

void QVNewAnimationComponent::Awake() {
    OnClipId();
}

void QVNewAnimationComponent::Asleep() {
    // Stopped at once, with the stored fade time kept for the next waking.
    const float fade = TransitionTime();
    TransitionTime.Store(0);
    // Needs Parent still set, since without an avatar Stop returns before it reaches the animator.
    Stop();
    TransitionTime.Store(fade);
    // Until it wakes below an avatar again it plays on none, also when its clip arrives late or a script flips Play.
    Parent = nullptr;
}

// An empty id stops the track and lets go of its clip. Any other id leaves the present clip in
// place until the new one arrives.
void QVNewAnimationComponent::OnClipId() {
    if (ClipId().empty()) return StopAnimationTrack();
    const std::string clipId = ClipId();
    // The answer may come after the entity is gone, so the callback holds a handle and its own
    // copy of the id.
    Handle<QVAnimation> self = Animation();
    GameResourceManager::Instance().LoadQVAsset<anim::Clip>(
        clipId,
        [self, clipId](AssetPtr<anim::Clip> clip) {
            // A late answer for an id that has since changed is dropped.
            if (clip && self && !self->IsDestroyed() && self->NewAnimation.ClipId() == clipId) {
                self->NewAnimation.OnClipLoaded(std::move(clip));
            }
        },
        {.srcObj = &Entity()});
}

void QVNewAnimationComponent::OnClipLoaded(std::shared_ptr<const anim::Clip> clip) {
    LuaCmdService::ProcessLuaEvent(Owner(), LuaCmdService::ConcatGuid, kAnimationClipLoaded, GetObjGuid());
    // The script event above may have destroyed the entity.
    if (Entity().IsDestroyed()) return;
    clip_ = std::move(clip);
    // Set before the track starts, because the position and the end of a pass are worked out from
    // the length.
    AnimationLength.Assign(clip_->Length());
    // A track that is already playing changes over to the new clip. One that was told to play
    // before its clip came was turned away by Start, and gets its start here.
    if (Parent && IsAnimationPlaying()) return Restart();
    if (PlayAnimationTrack()) OnPlayAnimationTrack(true);
}

// Only announces that the clip is loaded and does not keep it. The callback carries plain numbers,
// so it does not depend on the entity still being there.
void QVNewAnimationComponent::PreLoad() {
    if (ClipId().empty()) return;
    const int32_t owner = Owner();
    const int32_t guid = GetObjGuid();
    GameResourceManager::Instance().LoadQVAsset<anim::Clip>(
        ClipId(),
        [owner, guid](AssetPtr<anim::Clip> clip) {
            if (clip) {
                LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, kAnimationClipLoaded, guid);
            }
        },
        {.srcObj = &Entity(), .priority = PriorityEnum::Before});
}

// Starts a playing track over without leaving the playing state, so scripts get neither a played
// nor an ended event. Callers must have checked Parent.
void QVNewAnimationComponent::Restart() {
    playTime_ = 0;
    loopCount_ = 0;
    ClearEventFlags();
    QVAnimatorComponent& animator = Parent->Animator;
    animator.Stop(Animation(), 0);
    animator.CrossFade(Animation(), TransitionTime(), Speed(), TargetWeight(), 0);
}

void QVNewAnimationComponent::OnPlayAnimationTrack(bool play) {
    play ? Start() : Stop();
}

void QVNewAnimationComponent::Start() {
    if (!CanPlay() || IsAnimationPlaying()) return;
    // Set before any script hears of the start, so that a second request from within the event is
    // turned away by the guard above.
    IsAnimationPlaying.Store(true);
    Animation().FollowPlaying();
    playTime_ = 0;
    loopCount_ = 0;
    // A track that was stopped and started again fires its events again.
    ClearEventFlags();
    Parent->Animator.CrossFade(Animation(), TransitionTime(), Speed(), TargetWeight(), startPosition_);
    Animation().OnTrackPlaying(true);
    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAvatarAnimationPlayed, Parent->GetGuid(),
                                GetObjGuid());
}

void QVNewAnimationComponent::Stop() {
    if (!CanPlay() || !IsAnimationPlaying()) return;
    playTime_ = 0;
    loopCount_ = 0;
    // Cleared before the position is reset: SetAnimationPosition moves the start position only for
    // a track that is not playing.
    IsAnimationPlaying.Store(false);
    Animation().FollowPlaying();
    SetAnimationPosition(0);
    Parent->Animator.Stop(Animation(), TransitionTime());
    Animation().OnTrackPlaying(false);
    // Raised last, since a script may destroy or restart the track from it. It comes for an early
    // stop as well as for a clip that ran out.
    LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAnimationEnded, GetObjGuid());
}

// Unlike Stop it has no fade, raises no ended event, also acts on a track that is not playing, and
// drops the clip. PlayAnimationTrack is left alone, so a clip loaded later starts by itself if
// that is still set.
void QVNewAnimationComponent::StopAnimationTrack() {
    if (!CanPlay()) return;
    playTime_ = 0;
    loopCount_ = 0;
    IsAnimationPlaying.Store(false);
    Animation().FollowPlaying();
    SetAnimationPosition(0);
    Parent->Animator.Stop(Animation(), 0);
    clip_.reset();
    Animation().OnTrackPlaying(false);
}

// Both flags are stored before the track acts, so a script called from Start or Stop reads the new
// values. If the clip is not there yet, OnClipLoaded finds PlayAnimationTrack set and starts it
// then.
void QVNewAnimationComponent::SetPlay(bool play) {
    Play.Store(play);
    PlayAnimationTrack.Store(play);
    ReplaceStudioProperty(kPlayKey);
    play ? Start() : Stop();
}

void QVNewAnimationComponent::OnLoop() {
    if (!clip_ || !Parent) return;
    // Told before the comparison below, so it also hears of a repeated value from the server.
    Animation().OnTrackLooped(Loop());
    QVAnimatorComponent& animator = Parent->Animator;
    // The room server's stream of a track carries the flag again with each of its other changes, so a receiver starts
    // the clip over only for a new value.
    if (Entity().IsServerSyncProperty && animator.LoopingOf(Animation()) == Loop()) return;
    animator.SetLooping(Animation(), Loop());
    if (IsAnimationPlaying()) Restart();
}

// A stopped track needs nothing here, as its next Start goes through CrossFade anyway.
void QVNewAnimationComponent::OnPriority() {
    if (!CanPlay() || !IsAnimationPlaying()) return;
    Parent->Animator.CrossFade(Animation(), TransitionTime(), Speed(), TargetWeight(), 0);
}

// Without an avatar or a clip the speed is only kept; Start hands it to CrossFade later.
void QVNewAnimationComponent::OnSpeed() {
    if (CanPlay()) Parent->Animator.SetSpeed(Animation(), Speed());
}

// The flag works as a trigger: its change fades the track to TargetWeight over TransitionTime.
void QVNewAnimationComponent::OnAdjustWeight() {
    if (Executable() && CanPlay()) Parent->Animator.SetWeight(Animation(), TargetWeight(), TransitionTime());
    // What the server sends keeps the flag set; a receiver clears it, so that the next change in a row counts. It does
    // so also while the track cannot play, as a player who joins late gets the flag before the track wakes.
    if (AdjustWeight() && Entity().IsClientEntity()) AdjustWeight.Store(false);
}

void QVNewAnimationComponent::StartPlaying(float fadeTime, float weight, float speed, bool loop, int32_t priority) {
    Speed.Set(speed);
    Loop.Set(loop);
    AnimationPriority.Set(priority);
    TransitionTime.Set(fadeTime);
    TargetWeight.Set(weight);
    // Must be last, because starting the track reads the fade time, speed and weight set above.
    PlayAnimationTrack.Set(true);
}

// Does the same fade as OnAdjustWeight but clears the flag on every side, not only on a client
// entity.
void QVNewAnimationComponent::SetAdjustWeightNoSyncEnd() {
    if (Executable() && CanPlay()) Parent->Animator.SetWeight(Animation(), TargetWeight(), TransitionTime());
    AdjustWeight.Store(false);
}

// An unchanged id returns early and so causes no second load. The id is stored first because
// OnClipId reads it from the property.
void QVNewAnimationComponent::SetClipIdNoSync(const std::string& clipId) {
    if (clipId == ClipId()) return;
    ClipId.Store(clipId);
    if (Executable()) OnClipId();
}

void QVNewAnimationComponent::SetSpeedNoSync(float speed) {
    Speed.Store(speed);
    if (Executable()) OnSpeed();
}

// Unlike OnLoop, this leaves a playing track where it is instead of starting it over.
void QVNewAnimationComponent::SetLoopNoSync(bool loop) {
    Loop.Store(loop);
    if (!Executable() || !clip_) return;
    if (Parent) Parent->Animator.SetLooping(Animation(), loop);
    Animation().OnTrackLooped(loop);
}

void QVNewAnimationComponent::SetPlayAnimationTrackNoSyncBegin(bool play) {
    PlayAnimationTrack.Store(play);
    if (!Executable()) return;
    // The flag is already stored when the hook holds the change back; only the start or stop is
    // left out.
    if (Parent && AvatarHooks::Call(AvatarHooks::Get().holdBackTrackChange, Animation(), *Parent)) return;
    OnPlayAnimationTrack(play);
}

// CurrentWeight reads the animator directly; currentWeight_ just remembers the last weight passed
// in, so that an equal one is not announced again.
void QVNewAnimationComponent::SetCurrentWeight(float weight) {
    if (weight == currentWeight_) return;
    currentWeight_ = weight;
    ReplaceProperty(kCurrentWeightKey);
}

// Changes the flag and the frame listening only: the animator, the counts and the script events
// are not touched.
void QVNewAnimationComponent::SetAnimationPlaying(bool playing) {
    if (playing == IsAnimationPlaying()) return;
    IsAnimationPlaying.Store(playing);
    Animation().FollowPlaying();
    ReplaceProperty(kIsAnimationPlayingKey);
}

void QVNewAnimationComponent::OnUpdate() {
    if (!CanPlay() || !IsAnimationPlaying()) return;
    QVAnimatorComponent& animator = Parent->Animator;
    const double length = AnimationLength();
    // Takes the finished passes off the animator's running time: with length 2 and two passes
    // done, 4.5 becomes 0.5.
    SetAnimationPosition(animator.GetTime(Animation()) - length * loopCount_);

    const double step = double{Clock::DeltaTime()} * Speed();
    playTime_ += step;
    // Looks one step ahead so that a pass ends before the clip would overrun. For a pass of 2 and
    // steps of 0.03, a play time of 1.98 gives 2.01 and ends it in this frame.
    const double lookAhead = playTime_ + step;
    const double passLength = length - startPosition_;
    // playTime_ is not reset between passes, so finished ones are subtracted. The max keeps a
    // start position beyond the end from adding time instead.
    RaiseClipEvents(lookAhead - std::max(passLength, 0.0) * loopCount_);
    // A script may have stopped, restarted or destroyed it.
    if (Entity().IsDestroyed() || !CanPlay() || !IsAnimationPlaying()) return;
    EndPass(lookAhead);
}

// Raises each event once per pass, in list order; the list need not be sorted by time, as a later
// event is skipped rather than ending the loop. Events from index kEventFlagCount on are not
// raised.
void QVNewAnimationComponent::RaiseClipEvents(double passTime) {
    const std::vector<anim::ClipEvent>& events = clip_->Events();
    // Keeps the clip and its event list alive while scripts run, as a script may replace clip_.
    const std::shared_ptr<const anim::Clip> playing = clip_;
    for (size_t i = 0; i < events.size() && i < kEventFlagCount; ++i) {
        if (events_[i] || events[i].time > passTime) continue;
        // Marked before the call, so the event already counts as raised while the script runs.
        events_[i] = true;
        const auto [name, value] = SplitEventText(events[i].text, GetObjGuid());
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAnimationMarkReached, name, value);
        if (Entity().IsDestroyed() || clip_ != playing || !IsAnimationPlaying()) return;
    }
}

void QVNewAnimationComponent::EndPass(double lookAhead) {
    const double passLength = double{AnimationLength()} - startPosition_;
    if (passLength > 0) {
        if (lookAhead <= passLength * (loopCount_ + 1)) return;
        // One long frame may cover several passes: a look-ahead of 5 over passes of 2 sets the
        // count to 2, with a single looped event. The cap comes before the cast because a double
        // outside the range of int32_t must not be converted.
        loopCount_ = static_cast<int32_t>(std::min(lookAhead / passLength, double{INT32_MAX}));
    } else {
        // An empty clip, or one that starts at its end: every frame is a whole pass.
        loopCount_ = loopCount_ < INT32_MAX ? loopCount_ + 1 : loopCount_;
    }
    if (Loop()) {
        ResetAnimationPosition();
        // Includes the finished passes that OnUpdate will subtract. With length 2, start 0.5 and
        // one pass done the animator is set to 2.5, which reads as 0.5 again.
        Parent->Animator.SetTime(Animation(), startPosition_ + double{AnimationLength()} * loopCount_);
        ClearEventFlags();
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAnimationLooped, GetObjGuid());
        return;
    }
    // Cleared before Stop, whose ended event may lead a script to play the track again; clearing
    // them afterwards would undo that request.
    Play.Store(false);
    PlayAnimationTrack.Store(false);
    ReplaceStudioProperty(kPlayKey);
    Stop();
    if (Entity().IsDestroyed()) return;
    // A hook that answers true takes the place of PlayEnd; the event flags are cleared either way.
    if (AvatarHooks::Call(AvatarHooks::Get().trackEndedInstead)) return ClearEventFlags();
    if (PlayEnd) PlayEnd();
    ClearEventFlags();
}

}  // namespace qv
