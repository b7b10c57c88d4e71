#include "app/modules/modules.h"
#include "characters/avatar/animation/base_animations.h"
#include "characters/dances/dance_animation.h"
#include "core/object_model/entity_manager.h"
#include "engine/animation/clip.h"
#include "engine/audio/source.h"
#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/animation_messages.h"
#include "net/room/player_mgr.h"
#include "online/sync/replication/client_replication.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/server_state.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"

namespace qv::test {
namespace {

constexpr int32_t kDancer = 3;
constexpr int32_t kDanceGuid = 88;

/// The room server and the other player's client in one process: what the server sends each player is collected,
/// and what it sends the other player is handed to the client world.
class DanceRelay : public AvatarTest {
protected:
    DanceRelay() {
        ConnectAllModules();
        RunAs(ApplicationType::Client);
        RegisterReplicationHandlers();
        ServerState::Instance().ServerStatus = PhysicServerStatus::Fighting;
        auto clip = std::make_shared<anim::Clip>();
        clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 2, 1));
        GameResourceManager::Instance().AddQVAssetToCache(kClip, std::shared_ptr<const anim::Clip>(clip));
    }

    ~DanceRelay() override {
        ServerState::Instance().ServerStatus = PhysicServerStatus::Idle;
        for (const int32_t uid : {kDancer, kLocalUid}) PlayerMgr::RemovePlayer(uid);
    }

    /// A player's avatar in the server world, and its copy under the same GUID in the client world.
    std::pair<QVAvatar&, QVAvatar&> AddPlayer(int32_t uid) {
        QVAvatar& server = AddAvatar(SERVER_OWNER, uid);
        QVAvatar& client = AddClientCopy(server);
        RoomWire::AddPlayer(uid, server.GetGuid());
        return {server, client};
    }

    /// The same dance below both copies of the avatar.
    static QVDanceAnimation& AddDance(QVAvatar& avatar) {
        auto& dance = MakeEntity<QVDanceAnimation>(avatar.owner);
        dance.Guid.Guid.Set(kDanceGuid);
        dance.EnterWorld();
        dance.NewAnimation.ClipId.Set(kClip);
        dance.AudioSource.AudioClip.Set("qvasset://QVSound/DanceBeat");
        dance.SetParent(&Spawn(avatar, "Animation"));
        return dance;
    }

    /// At the end of the server's frame: what it has sent the other player is handed to its client.
    void Deliver() {
        ServerSyncPropertyUtility::ExecutePropertyRecord();
        for (const SentMessage& message : wire.Take()) {
            if (message.uid == kLocalUid) RoomWire::RawToClient(message.kind, message.body);
        }
    }

    static constexpr const char* kClip = "qvasset://QVAnimation/Relayed";
    RoomWire wire;
};

TEST_F(DanceRelay, ADanceThatItsPlayerAsksForPlaysWithItsMusicForTheOthers) {
    auto [server, client] = AddPlayer(kDancer);
    AddPlayer(kLocalUid);
    QVDanceAnimation& onServer = AddDance(server);
    QVDanceAnimation& onClient = AddDance(client);
    server.danceAnimationSequence[0] = 0;
    ASSERT_TRUE(StepUntil([&] { return onServer.NewAnimation.Clip() && onClient.NewAnimation.Clip(); }));
    wire.Take();

    // The other player cannot make the dancer dance.
    RoomWire::ToServer(kLocalUid, MsgType::MsgTypeCsPlayDanceAnimationMsg,
                       CS_PlayDanceAnimationMsg{server.GetGuid(), 0});
    Deliver();
    StepFrames(4, 1.0 / 32);
    EXPECT_FALSE(onServer.NewAnimation.PlayAnimationTrack());
    EXPECT_FALSE(onClient.NewAnimation.IsAnimationPlaying());

    RoomWire::ToServer(kDancer, MsgType::MsgTypeCsPlayDanceAnimationMsg, CS_PlayDanceAnimationMsg{server.GetGuid(), 0});
    EXPECT_TRUE(onServer.NewAnimation.IsAnimationPlaying());
    Deliver();
    ASSERT_TRUE(StepUntil([&] {
        Deliver();
        return onClient.NewAnimation.IsAnimationPlaying();
    }));
    EXPECT_EQ(onClient.NewAnimation.AnimationPriority(), 1);
    EXPECT_EQ(onClient.AudioSource.Status(), AudioSourceStatus::Play);
    ASSERT_NE(onClient.AudioSource.Source(), nullptr);
    EXPECT_EQ(&onClient.AudioSource.Source()->GetNode(), client.GetGameObject()) << "the music comes from the dancer";
}

}  // namespace
}  // namespace qv::test
