#include <gmock/gmock.h>

#include "characters/avatar/animation/animation.h"
#include "core/object_model/entity_manager.h"
#include "engine/animation/clip.h"
#include "engine/scene/node.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/player_mgr.h"
#include "online/sync/replication/client_replication.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"

namespace qv::test {
namespace {

constexpr int32_t kPlayer = 3;
constexpr int32_t kAnimationGuid = 77;

/// The names from below the skeleton's animator down to the bone, as a clip names it.
std::string PathOf(const Node& bone) {
    std::string path = bone.Name();
    for (const Node* above = bone.Parent(); above && above->Name() != "Skeleton_R13a"; above = above->Parent()) {
        path = above->Name() + "/" + path;
    }
    return path;
}

/// The room server and the other player's client in one process: what the server sends each player is collected,
/// and what it sends the other player is handed to the client world.
class AnimationRelay : public AvatarTest {
protected:
    AnimationRelay() { RegisterReplicationHandlers(); }

    /// A player's avatar in the server world, and its copy under the same GUID in the client world.
    std::pair<QVAvatar&, QVAvatar&> AddPlayer(int32_t uid) {
        QVAvatar& server = AddAvatar(SERVER_OWNER, uid);
        QVAvatar& client = AddClientCopy(server);
        RoomWire::AddPlayer(uid, server.GetGuid());
        return {server, client};
    }

    /// The same animation object below both copies of the avatar.
    static QVAnimation& AddTrack(QVAvatar& avatar, const std::string& clipId) {
        auto& animation = MakeEntity<QVAnimation>(avatar.owner);
        animation.Guid.Guid.Set(kAnimationGuid);
        animation.EnterWorld();
        animation.NewAnimation.ClipId.Set(clipId);
        animation.SetParent(&avatar);
        return animation;
    }

    ~AnimationRelay() override {
        for (const int32_t uid : {kPlayer, kLocalUid}) PlayerMgr::RemovePlayer(uid);
    }

    RoomWire wire;
};

TEST_F(AnimationRelay, AClipThatOnePlayerPlaysMovesTheBonesThatTheOtherSees) {
    auto [server, client] = AddPlayer(kPlayer);
    AddPlayer(kLocalUid);
    Node* head = client.GetSoltByName("Bip001 Head");
    ASSERT_TRUE(head) << "the copy has its skeleton";
    const Vector3 rest = head->LocalPosition();
    auto clip = std::make_shared<anim::Clip>();
    clip->SetCurve(PathOf(*head), "m_LocalPosition.x", Curve::Linear(0, rest.x, 2, rest.x + 1));
    const std::string clipId = "qvasset://QVAnimation/Nod";
    GameResourceManager::Instance().AddQVAssetToCache(clipId, std::shared_ptr<const anim::Clip>(clip));
    QVAnimation& onServer = AddTrack(server, clipId);
    QVAnimation& onClient = AddTrack(client, clipId);
    wire.Take();

    RoomWire::ToServer(kPlayer, MsgType::MsgTypeCsPlayAnimationTrackMsg,
                       CS_PlayAnimationTrackMsg{kPlayer, server.GetGuid(), kAnimationGuid, 0, 1, 1, true, 3});
    EXPECT_TRUE(onServer.NewAnimation.IsAnimationPlaying());
    std::vector<SentMessage> synced;
    for (SentMessage& message : wire.Take()) {
        if (message.kind == MsgType::MsgTypeScSyncPropertyMsg) synced.push_back(std::move(message));
    }
    ASSERT_THAT(synced, testing::ElementsAre(testing::Field(&SentMessage::uid, kLocalUid)))
        << "the player who asked has played it already";

    RoomWire::RawToClient(synced[0].kind, synced[0].body);
    StepFrames(32, 1.0 / 32);
    const QVNewAnimationComponent& track = onClient.NewAnimation;
    EXPECT_TRUE(track.IsAnimationPlaying());
    EXPECT_EQ(track.AnimationPriority(), 3);
    EXPECT_TRUE(track.Loop());
    EXPECT_NEAR(head->LocalPosition().x - rest.x, 0.5f, 0.05f) << "a second into the two seconds of its clip";
}

}  // namespace
}  // namespace qv::test
