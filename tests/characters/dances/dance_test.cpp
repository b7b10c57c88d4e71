/*
 * Tests dances from three sides: a track that drives its music, the messages with which players
 * load and start dances, and the panel of dance buttons. The fixture hangs dances below an avatar
 * and caches their clips, so a dance becomes playable a few frames after its clip id is set; tests
 * that play one step frames until the clip is there. Requests go in through the wire as a given
 * sender, and what the client sends is read back from the same wire. Reading empties the wire, so
 * tests drain it after their setup and before the action they check.
 */
#include "characters/dances/dance_animation.h"

#include "app/modules/modules.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/dances/dance_animation_service.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "engine/animation/clip.h"
#include "engine/audio/source.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/recyclable_byte_buffer.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image.h"
#include "ui/widgets/text.h"
#include "ui/widgets/toggle.h"
#include "world/parts/part.h"

namespace qv::test {
namespace {

constexpr int kDancer = 5;
constexpr int kOther = 6;

// Puts the clip in the resource cache under the very id it returns, so that a dance given this id
// finds its clip there. The name has to differ between clips that should stay distinct, since it
// is the only varying part of the id.
std::string AddClip(const std::string& name) {
    auto clip = std::make_shared<anim::Clip>();
    clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 2, 1));
    const std::string id = "qvasset://QVAnimation/" + name;
    GameResourceManager::Instance().AddQVAssetToCache(id, std::shared_ptr<const anim::Clip>(clip));
    return id;
}

// The panel service is one shared instance that outlives a test, so the destructor resets it.
// Otherwise the panel one test builds would still be there in the next.
class DanceTest : public AvatarTest {
protected:
    DanceTest() { ConnectAllModules(); }
    ~DanceTest() override { QVDanceAnimationService::sharedInstance().Reset(); }

    QVDanceAnimation& AddDance(QVAvatar& avatar, const std::string& clip) {
        // An existing animation parent is reused, so a second dance on the same avatar becomes a
        // sibling of the first. Their build order then gives the indices that
        // danceAnimationSequence refers to.
        QVEntity* animations = BaseAnimations::GetAnimation(avatar);
        if (!animations) animations = &Spawn(avatar, "Animation");
        auto& dance = Spawn<QVDanceAnimation>(*animations);
        dance.NewAnimation.ClipId.Set(clip);
        dance.AudioSource.AudioClip.Set("qvasset://QVAudio/none");
        return dance;
    }

    // The sender is passed apart from the message, which names an avatar by GUID. A test can thus
    // let one player send a message about another player's avatar.
    static void Send(const CS_PlayDanceAnimationMsg& message, int32_t sender) {
        RoomWire::ToServer(sender, CS_PlayDanceAnimationMsg::kKind, message);
    }

    RoomWire wire;
};

TEST_F(DanceTest, TheMusicStartsStopsAndLoopsWithTheTrack) {
    RunAs(ApplicationType::Client);
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kDancer);
    QVDanceAnimation& dance = AddDance(avatar, AddClip("Sway"));
    // The clip arrives over some frames, and the track can only be expected to play once it is
    // there.
    ASSERT_TRUE(StepUntil([&] { return dance.NewAnimation.Clip() != nullptr; }));
    // The music comes from the dancer.
    ASSERT_NE(dance.AudioSource.Source(), nullptr);
    EXPECT_EQ(&dance.AudioSource.Source()->GetNode(), avatar.GetGameObject());
    QVNewAnimationComponent& track = dance.NewAnimation;
    // From here on only the track is written. Each change of the audio source below has to come
    // from the dance, which carries play, loop and stop over to its music.
    track.PlayAnimationTrack.Set(true);
    EXPECT_TRUE(track.IsAnimationPlaying());
    EXPECT_EQ(dance.AudioSource.Status(), AudioSourceStatus::Play);
    track.Loop.Set(true);
    EXPECT_TRUE(dance.AudioSource.IsLoop());
    track.PlayAnimationTrack.Set(false);
    EXPECT_EQ(dance.AudioSource.Status(), AudioSourceStatus::Stop);

    EXPECT_TRUE(dance.IsA(QVDanceAnimationIndex));
    EXPECT_TRUE(dance.IsA(QVObjectIndex));
    // A dance is an object but no plain animation, so code that looks for QVAnimationIndex passes
    // it by.
    EXPECT_FALSE(dance.IsA(QVAnimationIndex));
}

TEST_F(DanceTest, ADanceIsItsOwnKindAndScriptsSetItsMusicWithinLimits) {
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kDancer);
    QVDanceAnimation& dance = AddDance(avatar, AddClip("Sway"));
    EXPECT_TRUE(dance.IsA(QVDanceAnimationIndex));
    EXPECT_TRUE(dance.IsA(QVObjectIndex));
    EXPECT_FALSE(dance.IsA(QVAnimationIndex));

    // Each row writes a value beyond a limit and names the limit that should be read back: key 4
    // takes -1 and gives -0.99, key 26 takes 5000 and gives 3000.
    const struct {
        int32_t key;
        float written, stored;
    } kWrites[] = {{3, 2, 1}, {4, -1, -0.99f}, {11, -3, 0}, {6, 2, 1.1f}, {18, 400, 360}, {26, 5000, 3000}};
    for (const auto& write : kWrites) {
        SCOPED_TRACE(write.key);
        dance.SetValueForLua(AudioSourceComponentIndex, write.key, write.written);
        EXPECT_FLOAT_EQ(std::get<float>(dance.GetValueForLua(AudioSourceComponentIndex, write.key)), write.stored);
    }
    // The length is read first and written with 5 added, so a write that got through would show
    // whatever the length was.
    const float length = dance.AudioSource.Length();
    dance.SetValueForLua(AudioSourceComponentIndex, 25, length + 5);
    EXPECT_EQ(dance.AudioSource.Length(), length) << "read only";
}

TEST_F(DanceTest, APlayerStartsTheDanceOfAFilledPositionOnItsOwnAvatarOnly) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kDancer);
    AddAvatar(SERVER_OWNER, kOther);
    const std::string clip = AddClip("Spin");
    QVDanceAnimation& first = AddDance(avatar, clip);
    QVDanceAnimation& second = AddDance(avatar, clip);
    // Both clips must be there before the refusals are checked; otherwise a dance could stay still
    // merely for want of its clip.
    ASSERT_TRUE(StepUntil([&] { return first.NewAnimation.Clip() && second.NewAnimation.Clip(); }));
    // Position 0 holds the dance that was built second.
    avatar.danceAnimationSequence[0] = 1;

    // The GUID is that of the dancer's avatar but the sender is the other player, so only the
    // check of the sender can refuse this.
    Send({avatar.GetGuid(), 0}, kOther);
    EXPECT_FALSE(second.NewAnimation.PlayAnimationTrack()) << "another player's message";
    // Position 1 was given no dance and position 8 lies outside the sequence. Neither may fall
    // back to some other dance.
    Send({avatar.GetGuid(), 1}, kDancer);
    Send({avatar.GetGuid(), 8}, kDancer);
    EXPECT_FALSE(first.NewAnimation.PlayAnimationTrack() || second.NewAnimation.PlayAnimationTrack())
        << "an empty position, or none at all";
    // The accepted message comes last, so the earlier checks see dances that never ran. Position 0
    // holds index 1, which counts from zero and therefore names the second dance.
    Send({avatar.GetGuid(), 0}, kDancer);
    EXPECT_TRUE(second.NewAnimation.IsAnimationPlaying());
    EXPECT_FALSE(first.NewAnimation.PlayAnimationTrack());
    EXPECT_EQ(second.NewAnimation.AnimationPriority(), 1);
}

TEST_F(DanceTest, AClientAsksToLoadOnlyADanceWithAClipThatIsFreeOrAlreadyItsAvatars) {
    RunAs(ApplicationType::Client);
    QVAvatar& avatar = AddAvatar(CLIENT_OWNER, kDancer);
    const QVAvatar& other = AddAvatar(CLIENT_OWNER, kOther);
    const std::string clip = AddClip("Twirl");
    QVDanceAnimation& bound = AddDance(avatar, clip);
    ASSERT_TRUE(StepUntil([&] { return bound.NewAnimation.Clip() != nullptr; }));
    // The refusal for the other avatar below rests on this link between the dance and the avatar
    // it was built under.
    ASSERT_EQ(bound.NewAnimation.Parent.Get(), &avatar);
    // This one lies in the workspace below no avatar, which leaves it free for any avatar to ask
    // for.
    auto& free = Spawn<QVDanceAnimation>(Workspace(CLIENT_OWNER));
    free.NewAnimation.ClipId.Set(clip);
    const auto& noClip = Spawn<QVDanceAnimation>(Workspace(CLIENT_OWNER));
    auto& plain = Spawn<QVAnimation>(Workspace(CLIENT_OWNER));
    plain.NewAnimation.ClipId.Set(clip);
    // Whatever the setup sent is dropped, so the first check counts its own message alone.
    wire.Take();

    // Runs the script call and returns the kinds of the messages it caused, in order. Taking them
    // empties the wire, so no check sees the messages of the one before.
    const auto sent = [&](const QVEntity& asker, const QVEntity& dance, int32_t owner = CLIENT_OWNER) {
        RunOnClient(fmt::format("ScriptApiHelper.QVAvatar_LoadDanceAnimation({}, {}, {})", asker.GetGuid(),
                                dance.GetGuid(), owner));
        std::vector<MsgType> kinds;
        for (const SentMessage& message : wire.Take()) kinds.push_back(message.kind);
        return kinds;
    };
    const std::vector<MsgType> once{MsgType::MsgTypeCsLoadDanceAnimationTrackMsg};
    EXPECT_EQ(sent(avatar, bound), once);
    EXPECT_EQ(sent(other, free), once);
    EXPECT_TRUE(sent(other, bound).empty()) << "bound to another avatar";
    EXPECT_TRUE(sent(avatar, noClip).empty()) << "no clip";
    EXPECT_TRUE(sent(avatar, plain).empty()) << "not a dance";
    EXPECT_TRUE(sent(avatar, free, SERVER_OWNER).empty()) << "the room server places its own";
}

TEST_F(DanceTest, ALoadedDanceTakesNoGuidThatAnotherKindHolds) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kDancer);
    RoomWire::AddPlayer(kDancer, avatar.GetGuid());
    const QVEntity& part = Spawn<QVPart>(Workspace());
    // Serves only as the source of the serialized data. It lives in the client world, so the
    // server world gets a dance only through the messages sent below.
    auto& made = Spawn<QVDanceAnimation>(Workspace(CLIENT_OWNER));
    made.NewAnimation.ClipId.Set(AddClip("Hop"));
    // Writes the message by hand: kind, wanted GUID, class index, the avatar's GUID twice, then
    // the dance's own data. The order and the integer widths must match what the handler reads.
    // The result is whatever holds that GUID in the server world afterwards.
    const auto send = [&](int32_t guid, int16_t classIndex) {
        RecyclableByteBuffer body;
        body.Write(static_cast<int16_t>(MsgType::MsgTypeCsLoadDanceAnimationTrackMsg));
        body.Write(guid);
        body.Write(classIndex);
        body.Write(avatar.GetGuid());
        body.Write(avatar.GetGuid());
        Bytes message = body.ToBytes();
        made.SerializerTemplateByStream(message);
        InputMsgSystem::DoInputMsg(message, SERVER_OWNER, kDancer);
        return CoreFunction::GetQVEntityByGuid(guid, SERVER_OWNER);
    };
    // The GUID already belongs to a part, so the lookup must still give that part, and it must
    // still hang where it was.
    EXPECT_EQ(send(part.GetGuid(), QVDanceAnimationIndex), &part);
    EXPECT_EQ(part.GetParent(), &Workspace());
    // The data is that of a dance but the class index says otherwise, and the class index decides.
    EXPECT_EQ(send(515151, QVAnimationIndex), nullptr) << "not a dance";
    auto* loaded = dynamic_cast<QVDanceAnimation*>(send(525252, QVDanceAnimationIndex));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetParent(), &avatar);
    EXPECT_EQ(loaded->NewAnimation.ClipId(), made.NewAnimation.ClipId());
}

TEST_F(DanceTest, ThePanelFillsItsPositionsAndAClickOnAFilledOneClosesIt) {
    QVEntity& gameUI = Spawn(Workspace(CLIENT_OWNER), "GameUI");
    QVDanceAnimationService& service = QVDanceAnimationService::sharedInstance();
    service.InitQVDanceAnimationService(gameUI);
    ASSERT_TRUE(service.uiDanceAnimationRoot);
    ASSERT_TRUE(service.danceAnimationToggle);
    for (const auto& button : service.danceAnimationButtonList) ASSERT_TRUE(button);
    service.danceAnimationToggle->UiToggle.IsOn.Set(true);
    const auto panelShown = [&] { return service.uiDanceAnimation->As<QVBaseUi>()->UiRectTransform.IsVisible(); };
    EXPECT_TRUE(panelShown());

    // Position 0 gets a name without a picture and position 1 a picture without a name. The
    // default label gives way only to a picture, so it stays at position 0 and goes at position 1.
    service.UpdateContent(0, "Wave", "");
    service.UpdateContent(1, "", "image://thumb.png");
    EXPECT_EQ(service.danceAnimationNameLabelList[0]->As<QVUiText>()->UiText.Text(), "Wave");
    EXPECT_EQ(service.danceAnimationIconList[1]->As<QVUiImage>()->UiImage.SourceImage(), "image://thumb.png");
    EXPECT_FALSE(service.danceAnimationDefaultLabelList[1]->As<QVBaseUi>()->UiRectTransform.IsVisible());
    EXPECT_TRUE(service.danceAnimationDefaultLabelList[0]->As<QVBaseUi>()->UiRectTransform.IsVisible());

    wire.Take();
    // Buttons are told apart by GUID. Position 2 was never filled, so the click must neither close
    // the panel nor send anything.
    service.OnButtonClick(service.danceAnimationButtonList[2]->GetGuid());
    EXPECT_TRUE(panelShown()) << "an empty position";
    EXPECT_TRUE(wire.Take().empty());
    // A click on a filled position does three things at once: it hides the panel, sends one play
    // message with the position's index, and turns the toggle off.
    service.OnButtonClick(service.danceAnimationButtonList[0]->GetGuid());
    EXPECT_FALSE(panelShown());
    const std::vector<SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, MsgType::MsgTypeCsPlayDanceAnimationMsg);
    EXPECT_EQ(sent[0].As<CS_PlayDanceAnimationMsg>().index, 0);
    EXPECT_FALSE(service.danceAnimationToggle->UiToggle.IsOn());
}

}  // namespace
}  // namespace qv::test
