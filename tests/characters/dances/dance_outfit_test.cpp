/*
 * Follows a player's outfit from its dance records to playable dances on the avatar and filled
 * slots in the player's panel. The fixture runs a local backend that maps resource ids to file
 * names and serves the files, and a RoomWire catches what the server sends to the client. The
 * answers arrive over several frames and in no fixed order, so the test steps until everything is
 * there and then checks by position and not by arrival.
 */
#include "app/modules/modules.h"
#include "backend/backend.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/dance_animation_service.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/protocol/records/outfit.h"
#include "net/room/messages/animation_messages.h"
#include "resources/store/entity_resources.h"
#include "support/frames.h"

namespace qv::test {
namespace {

constexpr int kDancer = 5;

/// A player's avatar in the room, whose outfit's dances and thumbnails the stand-in store lists.
class DanceOutfitTest : public AvatarTest {
protected:
    DanceOutfitTest() {
        // The modules come first, because writing the dance files below already spawns entities.
        ConnectAllModules();
        // All three addresses lead to the local backend, so both the id lookups and the downloads
        // are answered there.
        AppConst().GatewayUrl = AppConst().QVAssetUrlCN = AppConst().QVAssetResDetailUrl = backend.Url();
        AddDanceFile("T1sway", "qvasset://QVAnimation/DanceSway");
        AddDanceFile("T1wave", "qvasset://QVAnimation/DanceWave");
        // The store links an id to a name and the content server links that name to a file: the
        // outfit's "31" leads to T1sway and so to the DanceSway clip. Id 32 has a thumbnail name
        // alone.
        backend.store.Add({.resGuid = 31, .FileName = "T1sway"});
        backend.store.Add({.resGuid = 32, .thumbName = "T1swaythumb"});
        backend.store.Add({.resGuid = 51, .FileName = "T1wave"});
    }
    ~DanceOutfitTest() override {
        // These settings outlive the fixture, and the backend they point to ends with it.
        AppConst().GatewayUrl.clear();
        AppConst().QVAssetResDetailUrl.clear();
        AppConst().QVAssetUrlCN.clear();
    }

    /// The file of a dance whose clip is `clip`, as a player's upload leaves it on the content server.
    void AddDanceFile(const std::string& name, const std::string& clip) {
        auto& dance = Spawn<QVDanceAnimation>(Root(FrameWorkType::ServerStorage));
        dance.NewAnimation.ClipId.Set(clip);
        dance.AudioSource.AudioClip.Set("qvasset://QVSound/DanceBeat");
        QVEntity* entities[] = {&dance};
        backend.content.Add(name, WriteEntityData(entities));
        // The entity was needed just for its written form. Leaving it would keep a ready dance in
        // the world beside the downloaded one.
        dance.Destroy();
    }

    static proto::PlayResourceInfo Action(const std::string& name, const std::string& dance, const std::string& thumb) {
        return {.id = 1, .name = name, .uniqueId = dance, .thumbId = thumb};
    }

    // Members are built before the constructor's body runs, so the backend is up when its address
    // is read there.
    backend::Backend backend;
    RoomWire wire;
};

TEST_F(DanceOutfitTest, TheDancesOfAnOutfitFillThePanelPositionsInOrder) {
    QVAvatar& avatar = AddAvatar(SERVER_OWNER, kDancer);
    RoomWire::AddPlayer(kDancer, avatar.GetGuid());
    Spawn(avatar, "Animation");
    proto::DancePartData dances;
    // Actions 3 and 6 become positions 0 and 1: gaps in the outfit are closed. The id of action 7
    // is not a number, so it must yield neither a dance nor a message.
    dances.DanceAction3 = Action("Sway", "31", "32");
    dances.DanceAction6 = Action("Wave", "51", "");
    dances.DanceAction7 = Action("Broken", "not a number", "");
    QVDanceAnimationService::sharedInstance().InitDanceAnimation(avatar, dances, "ann", "md5");

    std::vector<SentMessage> sent;
    const auto dancesMade = [&] {
        std::vector<QVDanceAnimation*> made;
        for (QVEntity* child : BaseAnimations::GetAnimation(avatar)->GetChildren()) {
            if (auto* dance = child->As<QVDanceAnimation>()) made.push_back(dance);
        }
        return made;
    };
    ASSERT_TRUE(StepUntil([&] {
        // Take empties the wire, so the messages of each frame are gathered in `sent`. Three are
        // expected: two names and one thumbnail, since Wave has no thumbnail id.
        for (SentMessage& message : wire.Take()) sent.push_back(std::move(message));
        return dancesMade().size() == 2 && sent.size() == 3;
    })) << dancesMade().size()
        << " dances, " << sent.size() << " messages";
    std::map<int32_t, std::string> names, thumbs;
    for (const SentMessage& message : sent) {
        ASSERT_EQ(message.kind, MsgType::MsgTypeScDanceAnimationMsg);
        EXPECT_EQ(message.uid, kDancer) << "the avatar's player alone";
        const auto record = message.As<SC_ScDanceAnimationMsg>();
        // A message may carry a name, a thumbnail or both. Empty fields are passed over so that
        // they do not overwrite or add an entry.
        if (!record.name->empty()) names[record.index] = *record.name;
        if (!record.thumb->empty()) thumbs[record.index] = *record.thumb;
    }
    EXPECT_EQ(names, (std::map<int32_t, std::string>{{0, "Sway"}, {1, "Wave"}}));
    EXPECT_EQ(thumbs, (std::map<int32_t, std::string>{{0, "image://T1swaythumb"}}));

    // Whichever answer came first, position 0 plays the sway.
    const std::vector<QVDanceAnimation*> made = dancesMade();
    // The sequence maps a panel position to the index of a dance among the avatar's dances, which
    // depends on which download ended first. The range is asserted because the value is used as an
    // index next.
    const int32_t sway = avatar.danceAnimationSequence[0];
    ASSERT_TRUE(sway == 0 || sway == 1);
    EXPECT_EQ(made[sway]->NewAnimation.ClipId(), "qvasset://QVAnimation/DanceSway");
    EXPECT_EQ(made[sway]->AudioSource.AudioClip(), "qvasset://QVSound/DanceBeat");
    // A position without a dance holds -1, which must not be used as an index.
    EXPECT_EQ(avatar.danceAnimationSequence[2], -1);
    // Takes the panel position, not the index of the dance, so this also runs through the mapping
    // checked above.
    QVDanceAnimationService::sharedInstance().PlayDanceAnimation(avatar.GetGuid(), 0, SERVER_OWNER);
    EXPECT_TRUE(made[sway]->NewAnimation.PlayAnimationTrack());
}

}  // namespace
}  // namespace qv::test
