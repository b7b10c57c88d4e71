/*
 * Runs Lua scripts that play, adjust, load and release animation tracks, then checks the track
 * components and the messages a client sends. Tracks are entities placed under an avatar or the
 * workspace, and their clips are put in the cache beforehand. The scripts name entities by GUID,
 * and the helper calls pass a side number, 1 in server scripts and 2 in client scripts. The wire
 * collects what was sent until Take() hands it over.
 */
#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "characters/avatar/animation/animation.h"
#include "characters/players/player.h"
#include "characters/players/players_module.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "engine/animation/clip.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/recyclable_byte_buffer.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/value_types.h"
#include "support/frames.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::Field;

/// A clip of two seconds, ready in the cache.
std::string AddClip(const std::string& name) {
    auto clip = std::make_shared<anim::Clip>();
    // The curve runs from value 0 at time 0 to value 1 at time 2, which gives the clip its two
    // seconds.
    clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 2, 1));
    const std::string id = "qvasset://QVAnimation/" + name;
    GameResourceManager::Instance().AddQVAssetToCache(id, std::shared_ptr<const anim::Clip>(clip));
    return id;
}

class AnimationsTest : public test::AvatarTest {
protected:
    AnimationsTest() { ConnectAvatarsToPlayers(); }

    // The track joins its parent before it gets the clip id; an empty id leaves it without a clip.
    QVAnimation& AddTrack(QVEntity& parent, const std::string& clipId) {
        auto& animation = Spawn<QVAnimation>(parent);
        animation.NewAnimation.ClipId.Set(clipId);
        return animation;
    }

    test::RoomWire wire;
};

TEST_F(AnimationsTest, AClientsTrackChangesGoToTheServerOnlyForATrackOnAnAvatar) {
    QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid);
    QVAnimation& worn = AddTrack(mine, AddClip("Wave"));
    QVAnimation& loose = AddTrack(Workspace(CLIENT_OWNER), AddClip("Wave"));
    QVAnimation& unloaded = AddTrack(mine, "");
    // Both tracks get the same calls. The speed 1.005 is too close to the starting 1 to count as a
    // change, so only 1.5 is sent, and 0/0 is Lua's way to make a NaN. Braces that belong to Lua
    // are doubled because fmt::format reads single ones as placeholders.
    RunOnClient(fmt::format(R"(
        local h = ScriptApiHelper
        for _, guid in ipairs({{ {0}, {1} }}) do
            h.QVAnimation_AdjustSpeed(guid, 1.005, 2)
            h.QVAnimation_AdjustSpeed(guid, 1.5, 2)
            h.QVAnimation_AdjustPlayAnimation(guid, 0, 0.5, 2, true, 3, 2)
            h.QVAnimation_AdjustAnimationTimePosition(guid, 5.5, 2)
            h.QVAnimation_AdjustWeight(guid, 0/0, 1, 2)
        end
        h.QVAnimation_AdjustAnimationTimePosition({2}, 1, 2))",
                            worn.GetGuid(), loose.GetGuid(), unloaded.GetGuid()));

    const auto sent = wire.Take();
    ASSERT_THAT(sent,
                ElementsAre(Field(&test::SentMessage::kind, MsgType::MsgTypeCsAdjustSpeedAnimationTrackMsg),
                            Field(&test::SentMessage::kind, MsgType::MsgTypeCsPlayAnimationTrackMsg),
                            Field(&test::SentMessage::kind, MsgType::MsgTypeCsAdjustTimePositionAnimationTrackMsg)));
    const auto speed = sent[0].As<CS_AdjustSpeedAnimationTrackMsg>();
    EXPECT_EQ(std::tuple(speed.playerID, speed.avatarGUID, speed.animationGUID, speed.speed),
              std::tuple(kLocalUid, mine.GetGuid(), worn.GetGuid(), 1.5f));
    // The position wraps around the clip's two seconds: 5.5 less two full rounds of 2 leaves 1.5,
    // and the message carries that and not the script's number.
    EXPECT_EQ(sent[2].As<CS_AdjustTimePositionAnimationTrackMsg>().timePosition, 1.5) << "the position kept";
    EXPECT_TRUE(worn.NewAnimation.IsAnimationPlaying());
    // The loose track changes locally just like the worn one; being off an avatar only keeps its
    // changes from being sent. Speed 2, priority 3 and weight 0.5 come from the play call, which
    // follows the speed calls.
    for (const QVAnimation* animation : {&worn, &loose}) {
        EXPECT_FLOAT_EQ(animation->NewAnimation.Speed(), 2);
        EXPECT_EQ(animation->NewAnimation.AnimationPriority(), 3);
        EXPECT_FLOAT_EQ(animation->NewAnimation.TargetWeight(), 0.5f) << "a weight that is no number is no change";
    }
    EXPECT_EQ(unloaded.NewAnimation.AnimationTimePosition(), 0) << "no clip yet";
}

TEST_F(AnimationsTest, PlayingAtThePositionStartsATrackWhoseFlagIsSetAlready) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 2);
    QVAnimation& wave = AddTrack(avatar, AddClip("Wave"));
    QVAnimation& nod = AddTrack(avatar, AddClip("Nod"));
    // Store puts the flag in place without starting the track, so a plain play call sees no change
    // and the first count is 0.
    nod.NewAnimation.PlayAnimationTrack.Store(true);
    const std::string guids = fmt::format("{}, {}, {}", avatar.GetGuid(), wave.GetGuid(), nod.GetGuid());
    // The extra true makes the play call start nod although its flag is set. Both lists then hold
    // wave before nod, the order they were added in and not the order they started in. The
    // helper's list counts from 0 while the object method returns a Lua table that counts from 1,
    // and an unknown GUID such as 999 gives an empty list.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local h, avatar, wave, nod = ScriptApiHelper, {}
        h.QVAnimation_PlayAnimation(nod, 1)
        print(h.QVAvatar_GetPlayingAnimation(avatar, false, 1).Count)
        h.QVAnimation_PlayAnimation(nod, 1, true)
        h.QVAnimation_PlayAnimation(wave, 1)
        local all, first = h.QVAvatar_GetPlayingAnimation(avatar, false, 1), h.QVAvatar_GetPlayingAnimation(avatar, true, 1)
        print(all.Count, all[0] == wave, all[1] == nod, first.Count, h.QVAvatar_GetPlayingAnimation(999, false, 1).Count)
        h.QVAnimation_StopAnimation(wave, 1)
        local playing = World.Find(avatar):GetPlayingAnimation()
        World.Find(nod):AdjustSpeed(3)
        print(h.QVAvatar_GetPlayingAnimation(avatar, false, 1)[0] == nod, playing[1] == World.Find(nod)))",
                                      guids)),
              "0|2\ttrue\ttrue\t1\t0|true\ttrue");
    EXPECT_FLOAT_EQ(nod.NewAnimation.Speed(), 3);
}

TEST_F(AnimationsTest, AScriptSetsTheWeightFlagAndEachWeightChangeInARowTakesEffect) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 2);
    QVAnimation& wave = AddTrack(avatar, AddClip("Wave"));
    QVNewAnimationComponent& track = wave.NewAnimation;
    // Without a transition the weight reaches its target within the single frame that weightAfter
    // steps.
    track.TransitionTime.Set(0);
    track.PlayAnimationTrack.Set(true);
    const auto weightAfter = [&](const std::string& script) {
        RunOnServer(fmt::format("local wave = World.Find({})\n{}", wave.GetGuid(), script));
        test::StepFrames(1);
        return track.CurrentWeight();
    };
    EXPECT_FLOAT_EQ(weightAfter("wave.TargetWeight = 0.25\nwave.AdjustWeight = true"), 0.25f);
    EXPECT_TRUE(track.AdjustWeight());
    const std::string helper = fmt::format("ScriptApiHelper.QVAnimation_AdjustWeight({}, ", wave.GetGuid());
    // The flag is still true from the step before, so each call has to take effect although
    // setting the flag again changes nothing. The weights differ from one call to the next, so a
    // call that is ignored shows up as the previous weight.
    for (const auto& [call, weight] : {std::pair<std::string, float>{"wave:AdjustTrackWeight(0.5, 0)", 0.5f},
                                       {"wave:AdjustTrackWeight(0.75, 0)", 0.75f},
                                       {helper + "0.25, 0, 1)", 0.25f}}) {
        // Clears bit 18, the flag's own, so that finding it set afterwards proves this call marked
        // it.
        track.ClearPropertyTag();
        EXPECT_FLOAT_EQ(weightAfter(call), weight) << call;
        EXPECT_TRUE(track.Tag() & (int64_t{1} << 18)) << "the flag goes to the clients again";
    }
}

TEST_F(AnimationsTest, NoMethodOfAnObjectHidesAStoredPropertyOfItsClass) {
    // A separate Lua state, used only to collect the members that the bindings register.
    lua::State scratch(lua::StateType::Server);
    lua::Binder binder(scratch);
    lua::BindValueTypes(binder);
    ScriptApi api(binder);
    BindAllScripts(api);
    for (const ObjectMember& member : api.Members().All()) {
        if (member.kind != ObjectMember::Kind::Method) continue;
        // A class index may yield no entity, and its methods are then skipped. For the others, a
        // method sharing a stored property's name would keep scripts from reaching that property.
        const QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(member.classIndex, SERVER_OWNER);
        EXPECT_FALSE(entity && entity->FindProperty(member.function.name))
            << member.function.name << " of class " << member.classIndex;
    }
}

TEST_F(AnimationsTest, AClientAsksTheServerToLoadATrackOntoItsAvatar) {
    QVAvatar& original = AddAvatar(SERVER_OWNER, kLocalUid);
    test::RoomWire::AddPlayer(kLocalUid, original.GetGuid());
    // The client's copy of the avatar is a separate entity with a GUID of its own, although both
    // belong to the same player.
    QVAvatar& mine = AddAvatar(CLIENT_OWNER, kLocalUid);
    QVAvatar& theirs = AddAvatar(CLIENT_OWNER, 2);
    QVAnimation& onTheirs = AddTrack(theirs, AddClip("Wave"));
    QVAnimation& made = AddTrack(Workspace(CLIENT_OWNER), AddClip("Wave"));
    QVAnimation& empty = AddTrack(Workspace(CLIENT_OWNER), "");
    // Only the last call may send a message: the first names a track already on another avatar,
    // the second a track without a clip.
    RunOnClient(fmt::format(R"(
        local h = ScriptApiHelper
        h.QVAvatar_LoadAnimation({0}, {1}, 2)
        h.QVAvatar_LoadAnimation({0}, {2}, 2)
        h.QVAvatar_LoadAnimation({0}, {3}, 2))",
                            mine.GetGuid(), onTheirs.GetGuid(), empty.GetGuid(), made.GetGuid()));
    RunOnServer(fmt::format("ScriptApiHelper.QVAvatar_LoadAnimation({}, {}, 1)", original.GetGuid(), made.GetGuid()));

    const auto sent = wire.Take();
    ASSERT_THAT(sent, ElementsAre(Field(&test::SentMessage::kind, MsgType::MsgTypeCsLoadAnimationTrackMsg)));
    RecyclableByteBuffer head(sent[0].body);
    // The message starts with the track's GUID, its class index, its parent's GUID and the
    // avatar's GUID, read in exactly this order.
    EXPECT_EQ(head.ReadInt32(), made.GetGuid());
    EXPECT_EQ(head.ReadInt16(), QVAnimationIndex);
    EXPECT_EQ(head.ReadInt32(), Workspace(CLIENT_OWNER).GetGuid());
    EXPECT_EQ(head.ReadInt32(), mine.GetGuid());
    // The room server knows the avatar by the GUID of its own copy.
    RecyclableByteBuffer body;
    body.Write(made.GetGuid());
    // The cast selects the two-byte form; a plain int would take four bytes and shift everything
    // after it.
    body.Write(static_cast<int16_t>(QVAnimationIndex));
    body.Write(Workspace(CLIENT_OWNER).GetGuid());
    body.Write(original.GetGuid());
    Bytes message = body.ToBytes();
    // The four header fields take 4 + 2 + 4 + 4 = 14 bytes. They are replaced by the ones written
    // above, and the rest of the client's message is kept as it was sent.
    message.insert(message.end(), sent[0].body.begin() + 14, sent[0].body.end());
    test::RoomWire::RawToServer(kLocalUid, sent[0].kind, message);
    // The server's copy is created under the GUID the client's track has, so the same number finds
    // it on the other side.
    auto* loaded = CoreFunction::GetQVEntityByGuid<QVAnimation>(made.GetGuid(), SERVER_OWNER);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetParent(), &original);
    EXPECT_EQ(loaded->NewAnimation.ClipId(), made.NewAnimation.ClipId());

    RunOnClient(
        fmt::format("ScriptApiHelper.QVAvatar_ReleaseAnimation({}, {}, 2)", theirs.GetGuid(), onTheirs.GetGuid()));
    // A release takes effect on the client at once, without waiting for the server, and is sent as
    // well.
    EXPECT_TRUE(onTheirs.IsDestroyed());
    const auto released = wire.Take();
    ASSERT_THAT(released, ElementsAre(Field(&test::SentMessage::kind, MsgType::MsgTypeCsReleaseAnimationTrackMsg)));
    EXPECT_EQ(released[0].As<CS_ReleaseAnimationTrackMsg>().avatarGUID, theirs.GetGuid());
}

TEST_F(AnimationsTest, APlayersAnimationIsStoppedWhileItHasAnAvatar) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, 2);
    QVAnimation& wave = AddTrack(avatar, AddClip("Wave"));
    wave.NewAnimation.PlayAnimationTrack.Set(true);
    auto& player = Spawn<QVPlayer>(Root(FrameWorkType::Players));
    const std::string stop =
        fmt::format("ScriptApiHelper.StopPlayerAnimationByPlayer({}, {}, 1)", player.GetGuid(), wave.GetGuid());
    RunOnServer(stop);
    EXPECT_TRUE(wave.NewAnimation.IsAnimationPlaying()) << "no avatar";
    // The stop call reaches the avatar through this GUID, so the same script that did nothing
    // before now stops the track.
    player.Player.CharacterGuid.Set(avatar.GetGuid());
    RunOnServer(stop);
    EXPECT_FALSE(wave.NewAnimation.IsAnimationPlaying());
}

}  // namespace
}  // namespace qv
