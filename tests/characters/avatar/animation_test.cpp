/*
 * Drives animation tracks on avatars frame by frame and checks their timing, weights, events and
 * properties. Most tests cache a small clip with AddClip, hang a track on an avatar with AddTrack,
 * start it through PlayAnimationTrack and advance it with StepFrames. Events then returns, as
 * text, the recorded events of the given numbers: 79 for a start, 80 for a stop, 81 for a clip's
 * own event and 82 for the end of a looping pass. The later tests send client requests to the
 * server and check who may command a track. PlayerMgr and AppConst outlive a test, so tests that
 * change them restore them.
 */
#include <cmath>
#include <tuple>

#include "backend/backend.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/animation/animation_track_service.h"
#include "characters/avatar/animation/base_animations.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/legacy/animation_records.h"
#include "engine/animation/clip.h"
#include "fixtures/avatar/avatar_test.h"
#include "net/room/input_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/recyclable_byte_buffer.h"
#include "resources/formats/clip_record.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"

namespace qv::test {
namespace {

// A power of two, so sums of frames are exact in binary: 16 frames are 0.5 s and 64 are 2 s, with
// no rounding at an event's time.
constexpr double kFrame = 1.0 / 32;
constexpr int kPlayer = 5;

/// A clip of `length` seconds that moves the root, with events.
std::string AddClip(const std::string& name, float length, std::vector<anim::ClipEvent> events = {}) {
    // The last key of the curve gives the clip its length. A length of 0 adds no curve and so
    // makes an empty clip. The clip is cached under its id, so tracks can find it without a
    // download.
    auto clip = std::make_shared<anim::Clip>();
    if (length > 0) clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, length, 1));
    for (anim::ClipEvent& event : events) clip->AddEvent(std::move(event));
    const std::string id = "qvasset://QVAnimation/" + name;
    GameResourceManager::Instance().AddQVAssetToCache(id, std::shared_ptr<const anim::Clip>(clip));
    return id;
}

class AnimationTest : public AvatarTest {
protected:
    // Leaves the track stopped; the caller starts it by setting PlayAnimationTrack. With the
    // default fade of 0, starts and stops take full effect at once.
    QVAnimation& AddTrack(QVAvatar& avatar, const std::string& clipId, bool loop, float fade = 0) {
        auto& animation = Spawn<QVAnimation>(avatar);
        QVNewAnimationComponent& track = animation.NewAnimation;
        track.Loop.Set(loop);
        track.TransitionTime.Set(fade);
        track.ClipId.Set(clipId);
        return animation;
    }

    static std::string Guid(const QVEntity& entity) { return std::to_string(entity.GetGuid()); }
};

TEST_F(AnimationTest, RaisesEachClipEventOnceInEveryPassAndAgainAfterARestart) {
    // The text of an event is split at the semicolon: "hit;left" is raised as "hit" joined to the
    // track's GUID, then "left". Without a semicolon the second part is empty, which leaves the
    // trailing space in the expected "step" text.
    const std::string clip = AddClip("Wave", 2, {{.time = 0.5f, .text = "hit;left"}, {.time = 1.5f, .text = "step"}});
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, clip, true);
    QVNewAnimationComponent& track = animation.NewAnimation;
    RecordEvents(SERVER_OWNER);
    track.PlayAnimationTrack.Set(true);
    const std::string id = Guid(animation);
    EXPECT_EQ(Events({79}), "79 " + Guid(avatar) + " " + id);
    EXPECT_FLOAT_EQ(track.AnimationLength(), 2);

    StepFrames(14, kFrame);  // The look-ahead reaches 0.46875 s.
    EXPECT_EQ(Events({81}), "");
    // After 15 frames the clip is at 0.46875 s and the look-ahead of one frame reaches 0.5 s, so
    // the event is raised now and not a frame later.
    StepFrames(1, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + id + " left");
    StepFrames(49, kFrame);  // The look-ahead passes 2 s: the second pass begins.
    EXPECT_EQ(Events({81, 82}), "81 step" + id + " |82 " + id);
    // 73 frames in all are 2.28125 s, which is 0.28125 s into the second pass and short of the
    // event at 0.5 s.
    StepFrames(9, kFrame);
    EXPECT_EQ(Events({81}), "") << "a later pass waits for each event's time within it";
    // 79 frames plus the look-ahead make 2.5 s, which is 0.5 s into the second pass.
    StepFrames(6, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + id + " left");
    EXPECT_NEAR(track.AnimationTimePosition(), 0.5, 2 * kFrame);

    track.PlayAnimationTrack.Set(false);
    EXPECT_EQ(Events({80}), "80 " + id);
    track.PlayAnimationTrack.Set(true);
    // As after the first start, 15 frames reach the event, so the restart began from time 0.
    StepFrames(15, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + id + " left") << "a restarted track fires its events again";
}

// A stopped track's step sleeps among the frame's listeners. Started by a listener of the frame ahead of it, it steps
// in that same frame, as one started between frames does; stopped and started again, it plays its passes as before.
TEST_F(AnimationTest, AStoppedTrackStepsAgainFromTheFrameInWhichItStarts) {
    const std::string clip = AddClip("Wave", 2, {{.time = 0.5f, .text = "hit"}});
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVNewAnimationComponent* early = nullptr;
    bool start = false;
    // Registered before the tracks are made, so that it runs ahead of their steps in a frame. It
    // starts the first track from inside a frame, and std::exchange makes it do so once for each
    // time that start is set. The pointer is still null here, but start stays false until after it
    // is filled.
    const QVEventService::Registration ahead =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeUpdate, [&](QVEntity*, const std::any&) {
            if (std::exchange(start, false)) early->PlayAnimationTrack.Set(true);
        });
    QVAnimation& first = AddTrack(avatar, clip, true);
    QVAnimation& second = AddTrack(avatar, clip, true);
    early = &first.NewAnimation;
    RecordEvents(SERVER_OWNER);
    StepFrames(3, kFrame);

    // One track starts between frames and the other during the next frame. Both must count that
    // frame, so both raise "hit" in the 15th.
    second.NewAnimation.PlayAnimationTrack.Set(true);
    start = true;
    StepFrames(14, kFrame);
    EXPECT_EQ(Events({81}), "");
    StepFrames(1, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + Guid(first) + " |81 hit" + Guid(second) + " ");

    first.NewAnimation.PlayAnimationTrack.Set(false);
    // The second track goes from frame 15 to frame 85 and meets its event once, at frame 79 in its
    // second pass. The next is due at frame 143, so the last check below sees the first track
    // alone.
    StepFrames(70, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + Guid(second) + " ") << "a stopped track raises nothing";
    first.NewAnimation.PlayAnimationTrack.Set(true);
    StepFrames(15, kFrame);
    EXPECT_EQ(Events({81}), "81 hit" + Guid(first) + " ");
}

TEST_F(AnimationTest, FadesInOnItsLevelAndOutAgain) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& below = AddTrack(avatar, AddClip("Walk", 1), true);
    below.NewAnimation.AnimationPriority.Set(static_cast<int32_t>(AnimationPriority::Movement));
    below.NewAnimation.PlayAnimationTrack.Set(true);
    // A fade of 0.25 s lasts 8 frames, so 4 frames give a weight of 0.5 in either direction.
    QVAnimation& action = AddTrack(avatar, AddClip("Punch", 2), true, 0.25f);
    QVNewAnimationComponent& track = action.NewAnimation;
    track.AnimationPriority.Set(static_cast<int32_t>(AnimationPriority::Action));
    track.PlayAnimationTrack.Set(true);
    EXPECT_FLOAT_EQ(track.CurrentWeight(), 0);
    StepFrames(4, kFrame);
    EXPECT_FLOAT_EQ(track.CurrentWeight(), 0.5f);
    StepFrames(4, kFrame);
    EXPECT_FLOAT_EQ(track.CurrentWeight(), 1);

    track.PlayAnimationTrack.Set(false);
    StepFrames(4, kFrame);
    EXPECT_FLOAT_EQ(track.CurrentWeight(), 0.5f);
    // A track that fades out has to stay connected until its weight reaches 0; dropping it at the
    // stop would cut the fade short.
    EXPECT_TRUE(avatar.Animator.IsConnected(action));
    StepFrames(4, kFrame);
    EXPECT_FALSE(avatar.Animator.IsConnected(action));
    EXPECT_TRUE(avatar.Animator.IsConnected(below));
    // The fade took place on the Action level, so the track on the Movement level keeps its full
    // weight.
    EXPECT_FLOAT_EQ(below.NewAnimation.CurrentWeight(), 1);
}

TEST_F(AnimationTest, TracksOfOneClipKeepTheirOwnLoopFlag) {
    const std::string clip = AddClip("Shared", 1);
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& looping = AddTrack(avatar, clip, true);
    QVAnimation& once = AddTrack(avatar, clip, false);
    RecordEvents(SERVER_OWNER);
    looping.NewAnimation.PlayAnimationTrack.Set(true);
    once.NewAnimation.PlayAnimationTrack.Set(true);
    // 40 frames are 1.25 s, past the end of the 1 s clip. The looping track reports the end of a
    // pass with 82 and goes on; the other stops with 80 and clears its own PlayAnimationTrack.
    StepFrames(40, kFrame);
    EXPECT_TRUE(looping.NewAnimation.IsAnimationPlaying());
    EXPECT_FALSE(once.NewAnimation.IsAnimationPlaying());
    EXPECT_FALSE(once.NewAnimation.PlayAnimationTrack());
    EXPECT_EQ(Events({80, 82}), "82 " + Guid(looping) + "|80 " + Guid(once));
}

// A clip of length 0 has no span by which to wrap or scale a time. The position must come out as 0
// rather than NaN, and a track that does not loop must still stop.
TEST_F(AnimationTest, AnEmptyClipEndsEachPassWithoutDividingByZero) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, AddClip("Empty", 0), false);
    RecordEvents(SERVER_OWNER);
    animation.NewAnimation.PlayAnimationTrack.Set(true);
    StepFrames(2, kFrame);
    EXPECT_FALSE(animation.NewAnimation.IsAnimationPlaying());
    EXPECT_EQ(animation.NewAnimation.AnimationTimePosition(), 0);
    EXPECT_EQ(Events({80}), "80 " + Guid(animation));
}

TEST_F(AnimationTest, SleepingStopsAtOnceAndKeepsTheFadeTime) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, AddClip("Idle", 2), true, 0.5f);
    animation.NewAnimation.PlayAnimationTrack.Set(true);
    StepFrames(2, kFrame);
    // Leaving the workspace puts the track to sleep. It has to stop without its 0.5 s fade, yet
    // the fade time, being a property of the track, must not be overwritten to get that effect.
    avatar.SetParent(&Root(FrameWorkType::StarterPlayers));
    EXPECT_FALSE(animation.NewAnimation.IsAnimationPlaying());
    EXPECT_FLOAT_EQ(animation.NewAnimation.TransitionTime(), 0.5f);
    EXPECT_FALSE(avatar.Animator.HasPlayables());

    avatar.SetParent(&Workspace());
    StepFrames(1, kFrame);
    EXPECT_TRUE(animation.NewAnimation.IsAnimationPlaying()) << "it starts again, as PlayAnimationTrack is still set";
    EXPECT_TRUE(avatar.Animator.IsConnected(animation));
}

TEST_F(AnimationTest, ATrackPlaysOnlyOnALevelOfTheAvatarAboveIt) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, AddClip("Wave", 2), true);
    QVNewAnimationComponent& track = animation.NewAnimation;
    track.PlayAnimationTrack.Set(true);
    // The priority names the level on which the track is connected. An unknown level disconnects a
    // track that is set to play, and a valid one connects it again without another start.
    track.AnimationPriority.Set(7);
    EXPECT_FALSE(avatar.Animator.IsConnected(animation)) << "no level is called 7";
    track.AnimationPriority.Set(static_cast<int32_t>(AnimationPriority::Pose));
    EXPECT_TRUE(avatar.Animator.IsConnected(animation));

    animation.SetParent(&Workspace());
    ASSERT_FALSE(track.IsAnimationPlaying());
    // Key 10 is the script's way to the Play switch. Outside an avatar there is no animator to
    // play on, so setting it must neither start the track nor touch the former avatar's animator.
    animation.SetValueForLua(NewAnimationComponentIndex, 10, true);
    EXPECT_FALSE(track.IsAnimationPlaying()) << "the Play switch of a track that has left its avatar";
    EXPECT_FALSE(avatar.Animator.HasPlayables());
}

TEST_F(AnimationTest, ScriptsWriteSpeedAndWeightWithinTheirBoundsAndFindNothingAtTheUnusedKeys) {
    QVAnimation& animation = AddTrack(AddAvatar(SERVER_OWNER, kPlayer), AddClip("Nod", 1), true);
    // Each row holds a key, the value written and the value read back. Key 3 is held to the range
    // 0 to 100 and key 13 to 0 to 1, while key 12 keeps 250 as written.
    const struct {
        int32_t key;
        float written;
        float stored;
    } writes[] = {{3, 250, 100}, {3, -3, 0}, {13, 1.7f, 1}, {13, -0.5f, 0}, {12, 250, 250}};
    for (const auto& write : writes) {
        animation.SetValueForLua(NewAnimationComponentIndex, write.key, write.written);
        EXPECT_EQ(animation.GetValueForLua(NewAnimationComponentIndex, write.key), PropertyValue(write.stored))
            << write.key << " " << write.written;
    }
    // Writing to an unused key is ignored, and reading it yields the empty alternative instead of
    // a number.
    for (const int32_t unused : {4, 16}) {
        animation.SetValueForLua(NewAnimationComponentIndex, unused, 1.0f);
        EXPECT_TRUE(
            std::holds_alternative<std::monostate>(animation.GetValueForLua(NewAnimationComponentIndex, unused)))
            << unused;
    }
}

TEST_F(AnimationTest, APlayingTrackMovedWithinItsAvatarPlaysOnAndMovedToAnotherStartsThere) {
    QVAvatar& first = AddAvatar(SERVER_OWNER, kPlayer);
    QVAvatar& second = AddAvatar(SERVER_OWNER, 6);
    QVAnimation& animation = AddTrack(first, AddClip("Wave", 2), true);
    animation.NewAnimation.PlayAnimationTrack.Set(true);
    StepFrames(8, kFrame);
    RecordEvents(SERVER_OWNER);
    // The new parent is still below the same avatar, so the track keeps its clock: 8 frames before
    // the move and 1 after it make 9.
    animation.SetParent(&Spawn(first, "Animation"));
    StepFrames(1, kFrame);
    EXPECT_NEAR(animation.NewAnimation.PlayTime(), 9 * kFrame, 1e-6) << "not started over";
    EXPECT_EQ(Events({79, 80, 97}), "");

    animation.SetParent(&second);
    const std::string id = Guid(animation);
    // The stop on the old avatar is raised before the start on the new one, and the start carries
    // the new avatar's GUID.
    EXPECT_EQ(Events({79, 80}), "80 " + id + "|79 " + Guid(second) + " " + id);
    EXPECT_FALSE(first.Animator.HasPlayables());
    EXPECT_TRUE(second.Animator.IsConnected(animation));
}

TEST_F(AnimationTest, TheServersStreamStartsAPlayingTrackOverOnlyForANewLoopFlag) {
    QVAvatar& avatar = MakeAvatar(CLIENT_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, AddClip("Walk", 2), true);
    QVNewAnimationComponent& track = animation.NewAnimation;
    track.PlayAnimationTrack.Set(true);
    avatar.SetParent(&Workspace(CLIENT_OWNER));
    // The server sends every marked property of the track with each change, the loop flag among them.
    const auto receive = [&](bool loop) {
        const bool kept = track.Loop();
        track.Loop.Store(loop);
        Bytes stream;
        animation.SerializerTemplateByStream(stream);
        track.Loop.Store(kept);
        animation.IsServerSyncProperty = true;
        animation.DeserializeByStream(stream);
        animation.IsServerSyncProperty = false;
    };
    StepFrames(16, kFrame);
    // The flag equals the one held, so the track plays on to 17 frames. If any incoming stream
    // restarted the clip, each change of another property would make the motion jump.
    receive(true);
    StepFrames(1, kFrame);
    EXPECT_NEAR(track.PlayTime(), 17 * kFrame, 1e-6);
    receive(false);
    EXPECT_EQ(track.PlayTime(), 0) << "a new flag starts the clip over";
    EXPECT_FALSE(track.Loop());
}

TEST_F(AnimationTest, APositionIsBroughtWithinTheClip) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVNewAnimationComponent& track = AddTrack(avatar, AddClip("Seek", 2), false).NewAnimation;
    // Times outside the 2 s clip are wrapped by whole lengths: 5.5 - 4 = 1.5 and -1 + 2 = 1. The
    // end itself, 2, is kept rather than wrapped to 0, and NaN becomes 0.
    for (const auto& [given, kept] : {std::pair{5.5, 1.5}, {-1.0, 1.0}, {2.0, 2.0}, {NAN, 0.0}}) {
        track.AnimationTimePosition.Set(given);
        EXPECT_EQ(track.AnimationTimePosition(), kept) << given;
    }

    // A position written while the clip plays leaves the animator alone: the next frame reads the clip's own time.
    track.AnimationTimePosition.Set(0);
    track.PlayAnimationTrack.Set(true);
    StepFrames(3, kFrame);
    track.AnimationTimePosition.Set(1.5);
    EXPECT_EQ(track.AnimationTimePosition(), 1.5);
    StepFrames(1, kFrame);
    EXPECT_LT(track.AnimationTimePosition(), 0.5);
}

TEST_F(AnimationTest, SilentChangesActAsTheirPropertiesDoButMarkNothing) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, AddClip("Quiet", 2), false);
    QVNewAnimationComponent& track = animation.NewAnimation;
    RecordEvents(SERVER_OWNER);
    // Clears the marks left by the setup, so that a mark found later comes from the calls under
    // test.
    track.ClearPropertyTag();

    track.SetPlayAnimationTrackNoSyncBegin(true);
    EXPECT_TRUE(track.IsAnimationPlaying());
    EXPECT_EQ(Events({79}), "79 " + Guid(avatar) + " " + Guid(animation));
    StepFrames(8, kFrame);
    track.SetLoopNoSync(true);
    EXPECT_EQ(avatar.Animator.LoopingOf(animation), true);
    // Here the silent setter differs from the server's stream, where a new loop flag resets the
    // play time to 0.
    EXPECT_GT(track.PlayTime(), 0) << "a new loop flag given silently does not start the clip over";
    track.SetSpeedNoSync(2);
    track.SetPriorityNoSync(2);
    track.SetFadeTimeNoSync(0);
    track.SetTargetWeightNoSync(0.5f);
    track.SetAdjustWeightNoSyncBegin(true);
    track.SetClipIdNoSync(track.ClipId());
    EXPECT_TRUE(track.IsAnimationPlaying()) << "the same clip again changes nothing";
    EXPECT_EQ(track.Speed(), 2);
    EXPECT_EQ(track.AnimationPriority(), 2);
    EXPECT_EQ(track.TargetWeight(), 0.5f);
    EXPECT_TRUE(track.AdjustWeight());
    track.SetPlayAnimationTrackNoSyncEnd();
    EXPECT_FALSE(track.PlayAnimationTrack());
    EXPECT_EQ(track.Tag(), 0) << "nothing is saved or sent";

    // The playing flag is still true at this point, although PlayAnimationTrack was cleared just
    // before. Writing true again therefore marks nothing, and the two real changes that follow set
    // one bit each.
    track.SetAnimationPlaying(true);
    EXPECT_EQ(track.Tag(), 0) << "an equal value is no change";
    track.SetAnimationPlaying(false);
    track.SetCurrentWeight(0.25f);
    EXPECT_EQ(track.Tag(), (1 << 14) | (1 << 15));
    EXPECT_FALSE(track.IsAnimationPlaying());
}

TEST_F(AnimationTest, AClipThatArrivesForAnIdGivenUpIsDropped) {
    backend::Backend backend;
    AppConst().QVAssetUrlCN = backend.Url();
    // The keys at 0 s and 2 s make this clip 2 s long, against 1 s for the quick one, so the
    // length shows which of them the track holds.
    backend.content.Add("Slow",
                        MakeClipBlob({.curves = {{"m_LocalPosition.x", "", {{{0, 0, 1, 1}}, {{2, 2, 1, 1}}}}}}));
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAnimation& animation = AddTrack(avatar, "qvid://Slow", true);
    QVNewAnimationComponent& track = animation.NewAnimation;
    const std::string quick = AddClip("Quick", 1);
    // The track asked for the slow clip when AddTrack set its id. It gives that id up here, while
    // the download is still under way.
    track.ClipId.Set(quick);
    track.PlayAnimationTrack.Set(true);
    // The one download answers every caller, the track first.
    bool arrived = false;
    GameResourceManager::Instance().LoadQVAsset<anim::Clip>(
        "qvid://Slow", [&](AssetPtr<anim::Clip> clip) { arrived = clip && clip->Length() == 2; });
    // Once this callback has run, the track's own has run too, so the checks below see the state
    // after the late clip was offered to it.
    ASSERT_TRUE(StepUntil([&] { return arrived; }));
    EXPECT_FLOAT_EQ(track.AnimationLength(), 1);
    EXPECT_FLOAT_EQ(track.Clip()->Length(), 1);
    EXPECT_TRUE(track.IsAnimationPlaying());
    AppConst() = {};
}

TEST_F(AnimationTest, TakesItsClipAndLoopFromEachOlderRecord) {
    auto& animation = Spawn<QVAnimation>(Workspace());
    QVNewAnimationComponent& track = animation.NewAnimation;
    legacy::AnimationComponent clip;
    clip.ClipId = "qvid://a";
    clip.Speed = 0.5f;
    ASSERT_TRUE(animation.IComponentToQVComponent(clip));
    EXPECT_EQ(std::tuple(track.ClipId(), track.Speed(), track.Loop()), std::tuple("qvid://a", 0.5f, false));
    // The second record changes the loop flag, while the clip id and speed taken from the first
    // one stay in place.
    legacy::AdditiveAnimationComponent layer;
    layer.Loop = true;
    ASSERT_TRUE(animation.IComponentToQVComponent(layer));
    EXPECT_EQ(std::tuple(track.ClipId(), track.Speed(), track.Loop()), std::tuple("qvid://a", 0.5f, true));
}

TEST_F(AnimationTest, AClientAppliesEveryWeightChangeFromTheServer) {
    QVAvatar& avatar = MakeAvatar(CLIENT_OWNER, kPlayer);
    QVNewAnimationComponent& track = AddTrack(avatar, AddClip("Wave", 2), true).NewAnimation;
    // As a player who joins late receives the track: the flag arrives before the track wakes.
    track.AdjustWeight.Set(true);
    track.PlayAnimationTrack.Set(true);
    avatar.SetParent(&Workspace(CLIENT_OWNER));
    StepFrames(1, kFrame);
    ASSERT_TRUE(track.IsAnimationPlaying());
    for (const float weight : {0.25f, 0.75f}) {
        track.TargetWeight.Set(weight);
        // The flag works as a trigger: the client applies the weight and clears it at once. Left
        // at true, the next write of true would be an equal value and so no change, and the weight
        // of 0.75 would not be applied.
        track.AdjustWeight.Set(true);
        EXPECT_FALSE(track.AdjustWeight());
        StepFrames(1, kFrame);
        EXPECT_FLOAT_EQ(track.CurrentWeight(), weight);
    }
}

TEST_F(AnimationTest, AScriptLoadedBaseMotionTakesThePlayersOwnClip) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVEntity& folder = Spawn(avatar, "Animation");
    auto& run = Spawn<QVAnimation>(folder, "Run");
    auto& swim = Spawn<QVAnimation>(folder, "Swim");
    // The clips are keyed by the name of the motion. Both names have an entry, but
    // InitAnimationTrack fills in the clip for a base motion alone, so "Swim" stays empty.
    avatar.danceAnimationClips = {{"Run", "qvid://run"}, {"Swim", "qvid://swim"}};
    EXPECT_EQ(BaseAnimations::GetBaseAnimation(avatar, "Run"), &run);
    for (QVAnimation* animation : {&run, &swim}) BaseAnimations::InitAnimationTrack(avatar, *animation);
    EXPECT_EQ(run.NewAnimation.ClipId(), "qvid://run");
    EXPECT_EQ(swim.NewAnimation.ClipId(), "") << "the outfit's swimming is not one of the base motions";
}

TEST_F(AnimationTest, AClientLoadsATrackOnlyOntoAnAvatarThatItMayCommand) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    // The server decides by the sender's uid and the avatar linked to it, so the player must be
    // registered and linked before a message is sent.
    PlayerMgr::AddPlayer({.Account = "loader", .PlayerUid = kPlayer});
    PlayerMgr::SetPlayerEntityGuid(kPlayer, avatar.GetGuid());
    avatar.danceAnimationClips = {{"Run", "qvid://own-run"}};
    auto& made = Spawn<QVAnimation>(Workspace(CLIENT_OWNER), "Run");
    made.NewAnimation.ClipId.Set("qvasset://QVAnimation/Run");
    // Sends a load request as the given player and returns what the server then has under the
    // GUID, or null. The fields must be written in this order: message type, track GUID, class
    // index, parent, avatar, and last the track's properties, which are appended to the same
    // bytes.
    const auto send = [&](int32_t sender, int32_t guid, int32_t parent) {
        RecyclableByteBuffer body;
        body.Write(static_cast<int16_t>(MsgType::MsgTypeCsLoadAnimationTrackMsg));
        body.Write(guid);
        body.Write(static_cast<int16_t>(QVAnimationIndex));
        body.Write(parent);
        body.Write(avatar.GetGuid());
        Bytes message = body.ToBytes();
        made.SerializerTemplateByStream(message);
        InputMsgSystem::DoInputMsg(message, SERVER_OWNER, sender);
        return CoreFunction::GetQVEntityByGuid(guid, SERVER_OWNER);
    };
    EXPECT_EQ(send(6, 424242, avatar.GetGuid()), nullptr) << "another player's avatar";
    // The entity that already holds the GUID must stay as it is, neither replaced by the new track
    // nor moved under the avatar.
    EXPECT_EQ(send(kPlayer, Workspace().GetGuid(), avatar.GetGuid()), &Workspace()) << "a GUID that is taken";
    EXPECT_EQ(Workspace().GetParent(), nullptr);

    auto* loaded = dynamic_cast<QVAnimation*>(send(kPlayer, 424242, Workspace().GetGuid()));
    ASSERT_TRUE(loaded);
    // The request names the workspace as parent, and the server puts the track under the avatar
    // itself instead.
    EXPECT_EQ(loaded->GetParent(), &avatar) << "a parent outside the avatar is not taken";
    EXPECT_EQ(loaded->NewAnimation.ClipId(), "qvid://own-run") << "the player's own clip of the motion";
    PlayerMgr::RemovePlayer(kPlayer);
}

TEST_F(AnimationTest, TheAnimatorStateMarksOnlyWhatIsNotSentWithAPlayersOwnStream) {
    QVAvatar& player = AddAvatar(SERVER_OWNER, kPlayer);
    QVAvatar& figure = AddAvatar(SERVER_OWNER);
    for (QVAvatar* avatar : {&player, &figure}) {
        avatar->State.ClearPropertyTag();
        avatar->State.State.Set(ActionState::Run);
        avatar->State.BlendTreeRatio.Set(0.5f);
    }
    EXPECT_EQ(player.State.Tag(), 0);
    // For an avatar without a player both changes are marked, one bit each. The player's avatar
    // stores the same values but marks neither.
    EXPECT_EQ(figure.State.Tag(), 0b1001);
    EXPECT_EQ(player.State.State(), ActionState::Run);

    // Speeds are cut to two decimals towards zero, not rounded: 3.149 gives 3.14 and -2.719 gives
    // -2.71.
    for (const auto& [given, kept] : {std::pair{3.14159f, 3.14f}, {-2.719f, -2.71f}, {3.149f, 3.14f}}) {
        figure.State.MoveSpeed.Set(given);
        EXPECT_FLOAT_EQ(figure.State.MoveSpeed(), kept) << given;
    }
}

TEST_F(AnimationTest, TheMoveSpeedIsToldWhileTheAvatarRunsOrClimbs) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER);
    avatar.Humanoid.ClimbRate.Set(0.5f);
    QVStateComponent& state = avatar.State;
    const std::string guid = Guid(avatar);
    RecordEvents(SERVER_OWNER);
    avatar.PlayerStateManager.SetCurrPlayerState(PlayerActionStatus::Ground);
    state.SetMoveSpeed(3, false);
    EXPECT_EQ(Events({7, 8}), "8 " + guid + " 3");
    // 3.009 is cut to 3.00, which equals the stored speed, so no event is raised. Passing true as
    // the second argument raises it even for an equal speed.
    state.SetMoveSpeed(3.009f, false);
    EXPECT_EQ(Events({7, 8}), "") << "unchanged within two decimals";
    state.SetMoveSpeed(3, true);
    EXPECT_EQ(Events({7, 8}), "8 " + guid + " 3") << "a reset tells it again";

    avatar.PlayerStateManager.SetCurrPlayerState(PlayerActionStatus::Climbing);
    state.SetMoveSpeed(2, false);
    // Climbing raises 7 instead of 8 and scales the speed by the climb rate: 2 * 0.5 = 1.
    EXPECT_EQ(Events({7, 8}), "7 " + guid + " 1") << "by the humanoid's rate of climbing";

    avatar.PlayerStateManager.SetCurrPlayerState(PlayerActionStatus::Fall);
    // In a fall the speed is stored, but no event tells of it.
    state.SetMoveSpeed(4, false);
    EXPECT_EQ(Events({7, 8}), "");
    EXPECT_EQ(state.MoveSpeed(), 4);
}

TEST_F(AnimationTest, TheServerTakesTrackChangesOnlyFromThoseWhoMayCommandTheAvatar) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kPlayer);
    QVAvatar& other = AddAvatar(SERVER_OWNER, 6);
    QVAnimation& animation = AddTrack(avatar, AddClip("Wave", 2), false, 1);
    QVNewAnimationComponent& track = animation.NewAnimation;
    for (const QVAvatar* each : {&avatar, &other}) {
        const int32_t uid = each->PlayerCharacter.PlayerUid();
        // A player may be registered already, so one is added only if the uid is not found; the
        // link to the avatar is set in either case.
        if (!PlayerMgr::FindByUid(uid))
            PlayerMgr::AddPlayer({.Account = "player" + std::to_string(uid), .PlayerUid = uid});
        PlayerMgr::SetPlayerEntityGuid(uid, each->GetGuid());
    }
    QVAnimationTrackService& service = QVAnimationTrackService::sharedInstance();
    const int32_t guid = animation.GetGuid();
    struct Refused {
        const char* why;
        int32_t sender;
        int32_t avatar;
        float speed;
        int32_t priority;
    };
    // Each row spoils one argument of an otherwise valid request, so a track that starts points to
    // the one check that let it through. Priority 4 is refused here, while 3 is accepted below.
    for (const Refused& ask : {Refused{"another player", 6, avatar.GetGuid(), 1, 0},
                               Refused{"another avatar", kPlayer, other.GetGuid(), 1, 0},
                               Refused{"no level", kPlayer, avatar.GetGuid(), 1, 4},
                               Refused{"not a number", kPlayer, avatar.GetGuid(), NAN, 0}}) {
        service.PlayAnimationTrack(ask.sender, ask.avatar, guid, 0.1f, 1, ask.speed, true, ask.priority, SERVER_OWNER);
        EXPECT_FALSE(track.IsAnimationPlaying()) << ask.why;
    }
    service.PlayAnimationTrack(kPlayer, avatar.GetGuid(), guid, 0.1f, 0.5f, 2, true, 3, SERVER_OWNER);
    EXPECT_TRUE(track.IsAnimationPlaying());
    EXPECT_EQ(track.AnimationPriority(), 3);
    EXPECT_FLOAT_EQ(track.Speed(), 2);
    EXPECT_TRUE(animation.CanSync);
    // Two requests in a row show that the first leaves the track ready for the second. The fade of
    // 0 lets one frame reach the full weight.
    for (const float weight : {0.3f, 0.6f}) {
        service.AdjustWeightAnimationTrack(kPlayer, avatar.GetGuid(), guid, weight, 0, SERVER_OWNER);
        StepFrames(1, kFrame);
        EXPECT_FLOAT_EQ(track.CurrentWeight(), weight) << "each request in a row takes effect";
    }

    service.StopAnimationTrack(kPlayer, avatar.GetGuid(), guid, 0.2f, SERVER_OWNER);
    EXPECT_FLOAT_EQ(track.TransitionTime(), 0.2f) << "the server fades out as the sender did";
    // A release destroys the track for everyone, so it needs the same right as playing: player 6
    // is refused and the avatar's own player succeeds.
    service.ReleaseAnimationTrack(6, avatar.GetGuid(), guid, SERVER_OWNER);
    EXPECT_FALSE(animation.IsDestroyed());
    service.ReleaseAnimationTrack(kPlayer, avatar.GetGuid(), guid, SERVER_OWNER);
    EXPECT_TRUE(animation.IsDestroyed());
    // The registry is shared by the whole process, so the players are removed lest a later test
    // find them.
    for (const int32_t uid : {kPlayer, 6}) PlayerMgr::RemovePlayer(uid);
}

}  // namespace
}  // namespace qv::test
