#include <bitset>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/seating/seat_messages.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/tools/tool.h"
#include "characters/vehicles/vehicle_seat.h"
#include "characters/vehicles/vehicles_module.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "core/runtime/log_service.h"
#include "engine/animation/clip.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/ragdoll/reaction.h"
#include "fixtures/avatar/avatar_test.h"
#include "net/room/byte_convert.h"
#include "net/room/player_mgr.h"
#include "net/stream/simulator.h"
#include "net/stream/state/packet_serializer.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "online/sync/physics/touch_listeners.h"
#include "online/sync/physics/worker_guest.h"
#include "online/sync/physics/worker_host.h"
#include "online/sync/replication/scoped_flag.h"
#include "online/sync/server/player_admission.h"
#include "resources/store/game_resource_manager.h"
#include "support/console_capture.h"
#include "world/joints/joints_module.h"
#include "world/joints/kinds/hinge_joint.h"
#include "world/joints/ownership/heap_body_helper.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/physics/welds.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

using namespace PySyncContants;
using test::StepUntil;

Bytes Received(int32_t uid, ByteView packet) {
    const auto prefix = ByteConvert::GetBytes(uid);
    Bytes received(prefix.begin(), prefix.end());
    received.insert(received.end(), packet.begin(), packet.end());
    return received;
}

/// The room server's host and the local client's guest in one process, their packets handed straight across.
class PhysicsWorlds : public test::AvatarTest {
protected:
    static constexpr int32_t kOtherUid = 2;

    PhysicsWorlds() {
        ConnectPhysicsSync();
        guest.userId = kLocalUid;
        guest.send = [this](ByteView packet) {
            host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, packet));
        };
        host.send = [this](int32_t uid, ByteView packet) {
            if (uid == kLocalUid) guest.OnProcessPacketsFromServerForCaching(Received(0, packet));
            if (uid == kLocalUid) toGuest.push_back(Received(0, packet));
        };
        for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) AddFloor(owner);
    }

    ~PhysicsWorlds() override { PhysicsSync::Get().Reset(); }

    /// A player's avatar in both worlds, under one GUID.
    std::pair<QVAvatar&, QVAvatar&> AddPlayer(int32_t uid, Vector3 position) {
        QVAvatar& server = MakeAvatar(SERVER_OWNER, uid);
        auto& client = MakeEntity<QVAvatar>(CLIENT_OWNER);
        client.Guid.Guid.Set(server.GetGuid());
        client.EnterWorld();
        client.SetParent(&Root(FrameWorkType::StarterPlayers, CLIENT_OWNER));
        client.PlayerCharacter.PlayerUid.Set(uid);
        client.PlayerCharacter.PlayerGuid.Set(Spawn(Root(FrameWorkType::Players, CLIENT_OWNER)).GetGuid());
        for (const std::string_view name : kBodySlotNames) {
            Spawn<QVMeshPart>(client, std::string(name)).Transform.SetSize(Vector3::One() * 0.1f);
        }
        for (QVAvatar* avatar : {&server, &client}) {
            avatar->IsCreateByServer = true;
            avatar->Transform.SetPosition(position);
            avatar->SetParent(&Workspace(avatar->owner));
        }
        PlayerMgr::AddPlayer({.Account = fmt::format("p{}", uid), .PlayerUid = uid, .EntityGuid = server.GetGuid()});
        return {server, client};
    }

    void Enter() {
        guest.StartConnectionToServer();
        for (const int32_t uid : {kLocalUid, kOtherUid}) host.OnPlayerEnterRoom(uid, false);
        host.MapDataHasSendOver(kLocalUid);
        ASSERT_TRUE(StepUntil([&] { return guest.IsConnectedToServer(); }));
    }

    /// The other player's avatar out of reach of a loose box of the server's, once the players have entered.
    std::pair<QVAvatar&, QVPart&> OtherPlayerBesideALooseBox() {
        QVAvatar& avatar = AddPlayer(kOtherUid, {-20, 3, 0}).first;
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        box.Transform.SetPosition({3, 1, 0});
        box.PhysicsProperty.Anchored.Set(false);
        Enter();
        return {avatar, box};
    }

    /// Whether the context's next packet on the link, built in a step of its own as the links look again at what
    /// changed once a step, carries the object's body. `to` is the receiving slot on the host, -1 on a guest.
    static bool Sends(PySyncContext& context, ConnectionData& link, int32_t to, const QVSceneInfo& object) {
        context.OnPhysicsStep();
        context.UpdateCubePriorityForConnection(link, to);
        const std::vector<BodyUpdate> bodies = context.GetMostImportantCubeStateUpdates(link, MaxStateUpdates);
        context.ResetCubePriority(link, bodies);
        return std::ranges::any_of(bodies, [&](const BodyUpdate& body) { return body.cubeId == object.GetGuid(); });
    }

    /// The layer that `BoxOnALayerApartFromTheReach` puts the box on.
    static constexpr int kBoxLayer = 7;
    /// Gives back the avatar's reach's row of the layer matrix, as it was when it was made, once it goes.
    class ReachLayersKept {
    public:
        explicit ReachLayersKept(int reach) : reach_(reach), ignored_(physics::LayerMatrix()[reach]) {}
        ReachLayersKept(const ReachLayersKept&) = delete;
        ReachLayersKept& operator=(const ReachLayersKept&) = delete;
        ~ReachLayersKept() {
            for (int layer = 0; layer < physics::kLayerCount; ++layer) {
                physics::SetLayersCollide(reach_, layer, !ignored_[layer]);
            }
        }

    private:
        int reach_;
        std::bitset<physics::kLayerCount> ignored_;
    };
    /// Puts the box on a layer other than the avatar's reach's, whose row of the layer matrix a test may then change:
    /// the row is as it was once the test ends.
    ReachLayersKept BoxOnALayerApartFromTheReach(QVAvatar& avatar, QVPart& box) {
        const int reach = avatar.AuthTouch()->GetNode().Layer();
        EXPECT_NE(reach, kBoxLayer);
        box.GetGameObject()->SetLayer(kBoxLayer);
        return ReachLayersKept(reach);
    }

    /// Who simulates the box once the avatar has stood at `x` for a few steps.
    static int32_t OwnerAfterStandingAt(QVAvatar& avatar, const QVPart& box, float x) {
        avatar.Transform.SetPosition({x, 3, 0});
        test::StepFrames(10);
        return PhysicsSync::Get().GetNetworkOwner(box);
    }

    /// The avatars of every state packet that the guest was sent.
    std::vector<int32_t> AvatarsSentToGuest() const {
        std::vector<int32_t> guids;
        for (const Bytes& packet : toGuest) {
            if (packet[BufferOffset] != static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) continue;
            StateUpdatePacket read;
            NetworkUtil::ReadStream stream(packet, BufferOffset);
            PacketSerializer::ReadStateUpdatePacket(stream, read);
            for (const AvatarStateQuantized& avatar : read.avatars) guids.push_back(avatar.avatar_guid);
        }
        return guids;
    }

    /// The state packets that the guest was sent with the body of that object.
    size_t StatesSentToGuest(const QVSceneInfo& object) const {
        size_t count = 0;
        for (const Bytes& packet : toGuest) {
            if (packet[BufferOffset] != static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) continue;
            StateUpdatePacket read;
            NetworkUtil::ReadStream stream(packet, BufferOffset);
            PacketSerializer::ReadStateUpdatePacket(stream, read);
            count += std::ranges::count(read.bodies, object.GetGuid(), &BodyUpdate::cubeId);
        }
        return count;
    }

    /// A looping track of a two-second clip on the avatar.
    QVAnimation& AddTrack(QVAvatar& avatar) {
        static const std::string clipId = [] {
            auto clip = std::make_shared<anim::Clip>();
            clip->SetCurve("", "m_LocalPosition.x", Curve::Linear(0, 0, 2, 1));
            const std::string id = "qvasset://QVAnimation/SyncWave";
            GameResourceManager::Instance().AddQVAssetToCache(id, std::shared_ptr<const anim::Clip>(clip));
            return id;
        }();
        auto& animation = Spawn<QVAnimation>(avatar);
        animation.NewAnimation.Loop.Set(true);
        animation.NewAnimation.TransitionTime.Set(0);
        animation.NewAnimation.ClipId.Set(clipId);
        return animation;
    }

    PySyncDistributedWorkerHost& host = PhysicsSync::Get().StartHost();
    PySyncDistributedWorkerGuest& guest = PhysicsSync::Get().Guest();
    std::vector<Bytes> toGuest;
};

float Planar(Vector3 move) {
    return std::hypot(move.x, move.z);
}

/// A state packet as a peer's worker writes it, with the avatar's pose if there is one.
Bytes StatePacket(uint32_t frame, uint16_t sequence, uint16_t resetSequence, std::optional<AvatarState> avatar) {
    StateUpdatePacket packet{.header = {.sequence = sequence, .frameNumber = frame, .resetSequence = resetSequence}};
    if (avatar) packet.avatars.push_back(AvatarState::Quantize(*avatar));
    Bytes buffer(MaxPacketSize);
    NetworkUtil::WriteStream stream;
    stream.Start(buffer);
    PacketSerializer::WriteStateUpdatePacket(stream, packet);
    stream.Finish();
    const ByteView written = stream.GetData();
    return {written.begin(), written.end()};
}

MATCHER_P(IsOver, expected, "") {
    const Vector3 at = arg.GetGameObject()->Position();
    *result_listener << "which is over (" << at.x << ", " << at.z << ")";
    return std::abs(at.x - expected.x) < 0.05f && std::abs(at.z - expected.z) < 0.05f;
}

TEST_F(PhysicsWorlds, EachAvatarMovesWhereItsPlayerPutsItAndNoPoseGoesBack) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {0, 3, 0});
    auto [theirs, theirCopy] = AddPlayer(kOtherUid, {4, 3, 0});
    Enter();

    myCopy.GetGameObject()->SetPosition({2, 3, 5});
    theirs.GetGameObject()->SetPosition({-3, 3, 1});
    EXPECT_TRUE(StepUntil([&] {
        return testing::Value(mine, IsOver(Vector3{2, 0, 5})) && testing::Value(theirCopy, IsOver(Vector3{-3, 0, 1}));
    }));
    EXPECT_THAT(mine, IsOver(Vector3{2, 0, 5}));
    EXPECT_THAT(theirCopy, IsOver(Vector3{-3, 0, 1}));
    const std::vector<int32_t> sent = AvatarsSentToGuest();
    EXPECT_THAT(sent, testing::Contains(theirs.GetGuid()));
    EXPECT_THAT(sent, testing::Not(testing::Contains(mine.GetGuid())));
}

TEST_F(PhysicsWorlds, TheServerPlaysOutALinkWhileAnotherGoesAndAfterItsPlayerComesBack) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {0, 3, 0});
    AddPlayer(kOtherUid, {4, 3, 0});
    Enter();
    host.OnPlayerLeaveRoom(kOtherUid);
    myCopy.GetGameObject()->SetPosition({2, 3, 5});
    EXPECT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{2, 0, 5})); }));

    // Back under the same slot, on a new link.
    host.OnPlayerEnterRoom(kLocalUid, true);
    host.MapDataHasSendOver(kLocalUid);
    myCopy.GetGameObject()->SetPosition({-3, 3, 1});
    EXPECT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{-3, 0, 1})); }));
    host.OnPlayerEnterRoom(kOtherUid, false);
    test::StepFrames(NumJitterBufferFrames + 3);
    EXPECT_THAT(mine, IsOver(Vector3{-3, 0, 1}));
}

TEST_F(PhysicsWorlds, EachPacketCarriesTheOtherAvatarsInTheOrderOfTheirPlayersUids) {
    AddPlayer(kLocalUid, {0, 3, 0});
    // Entered after the player of a higher uid.
    const QVAvatar& third = AddPlayer(3, {8, 3, 0}).first;
    const QVAvatar& other = AddPlayer(kOtherUid, {4, 3, 0}).first;
    Enter();
    test::StepFrames(2 * AvatarsSyncFrameRateCap);
    const std::vector<int32_t> sent = AvatarsSentToGuest();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_THAT(std::vector(sent.begin(), sent.begin() + 2), testing::ElementsAre(other.GetGuid(), third.GetGuid()));
}

TEST_F(PhysicsWorlds, EachClientThatHasTheMapIsSentEveryAvatarButItsOwn) {
    const QVAvatar& mine = AddPlayer(kLocalUid, {0, 3, 0}).first;
    const QVAvatar& theirs = AddPlayer(kOtherUid, {4, 3, 0}).first;
    Enter();
    std::map<int32_t, std::set<int32_t>> avatarsSentTo;
    const auto listen = [&] {
        host.send = [&](int32_t uid, ByteView packet) {
            const Bytes received = Received(0, packet);
            if (received[BufferOffset] != static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) return;
            StateUpdatePacket read;
            NetworkUtil::ReadStream stream(received, BufferOffset);
            PacketSerializer::ReadStateUpdatePacket(stream, read);
            for (const AvatarStateQuantized& avatar : read.avatars) avatarsSentTo[uid].insert(avatar.avatar_guid);
        };
    };
    // One client to send to, then both.
    listen();
    test::StepFrames(2 * AvatarsSyncFrameRateCap);
    EXPECT_THAT(avatarsSentTo, testing::ElementsAre(testing::Pair(kLocalUid, std::set{theirs.GetGuid()})));
    host.MapDataHasSendOver(kOtherUid);
    avatarsSentTo.clear();
    test::StepFrames(2 * AvatarsSyncFrameRateCap);
    EXPECT_THAT(avatarsSentTo, testing::ElementsAre(testing::Pair(kLocalUid, std::set{theirs.GetGuid()}),
                                                    testing::Pair(kOtherUid, std::set{mine.GetGuid()})));
}

TEST_F(PhysicsWorlds, AnAvatarPlacedByTheServerIgnoresThePosesSampledBefore) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {0, 3, 0});
    Enter();
    myCopy.GetGameObject()->SetPosition({2, 3, 5});
    ASSERT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{2, 0, 5})); }));

    mine.Transform.SetPosition({-8, 3, -8});
    test::StepSeconds(0.25);
    EXPECT_THAT(mine, IsOver(Vector3{-8, 0, -8}));
    // This client never heard of the move, and its poses are believed again soon after.
    EXPECT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{2, 0, 5})); }));
}

TEST_F(PhysicsWorlds, TheServerLeavesTheAvatarOfAPlayerWhoStandsStillWhereItStands) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {-0.9993f, 3, 0.745f});
    Enter();
    ASSERT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{-0.9993f, 0, 0.745f})); }));
    test::StepSeconds(2);

    // Each pose that its player sends is the one before, and each is played out between two of them.
    Node& node = *mine.GetGameObject();
    const Vector3 position = node.Position();
    node.ClearChanged();
    test::StepSeconds(2);
    EXPECT_FALSE(node.HasChanged());
    EXPECT_EQ(node.Position(), position);
}

TEST_F(PhysicsWorlds, AStandingPlayersPoseUndoesInTheNextStepWhateverMovedItsAvatarSince) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {1, 3, 2});
    Enter();
    myCopy.GetGameObject()->SetRotation(Quaternion::Euler(0, 30, 0));
    ASSERT_TRUE(StepUntil([&] { return testing::Value(mine, IsOver(Vector3{1, 0, 2})); }));
    // Long enough for the same pose to have been played out many times over.
    test::StepSeconds(1);
    Node& node = *mine.GetGameObject();
    physics::Body& body = *mine.Rigidbody();
    const Vector3 position = node.Position();
    const Quaternion rotation = node.Rotation();
    const float speed = mine.State.MoveSpeed();

    const std::pair<std::string_view, std::function<void()>> moves[] = {
        {"its node turned", [&] { node.SetRotation(Quaternion::Euler(0, 120, 0)); }},
        {"its node moved",
         [&] {
             node.SetPosition(position + Vector3{0, 0, 3});
         }},
        {"its body moved",
         [&] {
             body.SetPosition(position + Vector3{2, 0, 0});
         }},
        {"its speed changed", [&] { mine.State.SetMoveSpeed(4.5f, false); }},
    };
    for (const auto& [what, move] : moves) {
        SCOPED_TRACE(what);
        move();
        test::StepFrames(1);
        EXPECT_THAT(mine, IsOver(position));
        EXPECT_NEAR((body.Position() - position).Magnitude(), 0, 0.05f);
        EXPECT_GT(std::abs(Quaternion::Dot(node.Rotation(), rotation)), 0.9999f);
        EXPECT_EQ(mine.State.MoveSpeed(), speed);
        // And it stands as before.
        test::StepFrames(AvatarsSyncFrameRateCap);
        EXPECT_THAT(mine, IsOver(position));
    }
}

TEST_F(PhysicsWorlds, NoClientMovesAnotherPlayersAvatar) {
    AddPlayer(kLocalUid, {0, 3, 0});
    QVAvatar& theirs = AddPlayer(kOtherUid, {4, 3, 0}).first;
    Enter();

    // Its own index with the other player's avatar, and the other's index with it.
    for (const int32_t claimed : {kLocalUid, kOtherUid}) {
        AvatarState forged{.client_index = claimed, .avatar_guid = theirs.GetGuid(), .head_position = {9, 3, 9}};
        StateUpdatePacket packet{.avatars = {AvatarState::Quantize(forged)}};
        Bytes buffer(MaxPacketSize);
        NetworkUtil::WriteStream stream;
        stream.Start(buffer);
        PacketSerializer::WriteStateUpdatePacket(stream, packet);
        stream.Finish();
        host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(claimed, stream.GetData()));
        test::StepFrames(3);
        EXPECT_THAT(theirs, IsOver(Vector3{4, 0, 0}));
    }
}

TEST_F(PhysicsWorlds, ARecordsObjectIsWhateverItsWorldHoldsUnderItsGuid) {
    PySyncContext context(SERVER_OWNER);
    QVPart& box = Spawn<QVPart>(Workspace());
    QVPart& other = Spawn<QVPart>(Workspace());
    const int32_t guid = box.GetGuid();
    const PySyncNeedSyncData record(context, box, nullptr, false);
    EXPECT_EQ(record.Object(), &box);
    EXPECT_EQ(record.Object(), &box);

    QVEntityManager::RemoveQVEntity(guid, SERVER_OWNER);
    EXPECT_EQ(record.Object(), nullptr);
    QVEntityManager::AddQVEntity(guid, other);
    EXPECT_EQ(record.Object(), &other);
    QVEntityManager::RemoveQVEntity(guid, SERVER_OWNER);
    QVEntityManager::AddQVEntity(guid, box);
    EXPECT_EQ(record.Object(), &box);
}

// The confirmation says which side made the last take-over; a manual record is left as it is.
TEST_F(PhysicsWorlds, EachSideTakesABodyOverForItselfAndOnlyAClientDoesSoForItsPlayer) {
    PySyncContext server(SERVER_OWNER), client(SERVER_OWNER);
    server.Initialize(0);
    client.Initialize(3);
    QVPart& box = Spawn<QVPart>(Workspace());
    PySyncNeedSyncData onServer(server, box, nullptr, false), onClient(client, box, nullptr, false);

    onServer.TranstingAutoAuthorityToLocalPlayer();
    EXPECT_EQ(onServer.GetAuthorityIndex(), 0) << "the room server takes nothing for a player";
    server.TakeAuthorityOverObject(onServer);
    EXPECT_EQ(onServer.GetAuthorityIndex(), server.GetAuthorityIndex());
    EXPECT_TRUE(onServer.IsConfirmed());

    onClient.SetConfirmed();
    onClient.TranstingAutoAuthorityToLocalPlayer();
    EXPECT_EQ(onClient.GetAuthorityIndex(), 4);
    EXPECT_EQ(onClient.GetAuthoritySequence(), 1);
    EXPECT_FALSE(onClient.IsConfirmed());

    onClient.SetAuthorityIndex(0);
    onClient.SetAuthorityManual(true);
    onClient.TranstingAutoAuthorityToLocalPlayer();
    EXPECT_EQ(onClient.GetAuthorityIndex(), 0);
    EXPECT_EQ(onClient.GetAuthoritySequence(), 1);
}

// a touches b, b touches c and f touches c; d touches e. c is the server's by hand, and nothing touches a's pile
// through it.
TEST_F(PhysicsWorlds, AContextsAuthoritySpreadsAlongTheContactsOfWhatItSimulatesAndUsesThemUp) {
    PySyncContext client(CLIENT_OWNER);
    client.Initialize(3);
    std::vector<std::unique_ptr<PySyncNeedSyncData>> records;
    std::map<char, PySyncNeedSyncData*> body;
    for (const char name : std::string_view("abcdef")) {
        records.push_back(std::make_unique<PySyncNeedSyncData>(client, Spawn<QVPart>(Workspace()), nullptr, false));
        body[name] = records.back().get();
    }
    const auto id = [&](char name) { return body.at(name)->GetCubeId(); };
    body['a']->SetAuthorityIndex(client.GetAuthorityIndex());
    body['c']->SetAuthorityManual(true);
    for (const auto& [first, second] : {std::pair{'a', 'b'}, {'b', 'c'}, {'f', 'c'}, {'d', 'e'}}) {
        client.OnTouchStart(id(first), id(second));
    }
    client.OnTouchStart(id('a'), 999'999);
    EXPECT_EQ(client.Contacts().GetAllData().Size(), 6u) << "a body that is not registered is no contact";

    client.ProcessInteractions();
    EXPECT_EQ(body['b']->GetAuthorityIndex(), 4);
    EXPECT_EQ(body['b']->GetAuthoritySequence(), 1);
    for (const char untouched : std::string_view("cdef")) {
        EXPECT_EQ(body[untouched]->GetAuthorityIndex(), 0) << untouched;
    }
    const auto contacts = [&](char name) { return client.Contacts().GetInteractions(id(name)).interactionsNew; };
    EXPECT_THAT(contacts('a'), ::testing::IsEmpty());
    EXPECT_THAT(contacts('b'), ::testing::IsEmpty());
    EXPECT_THAT(contacts('e'), ::testing::ElementsAre(id('d'))) << "nothing of this side walked there";
    EXPECT_EQ(client.Contacts().GetAllData().Size(), 0u);

    // A body that a player holds hands nothing on; one that stops touching is no longer walked to.
    client.OnTouchStart(id('b'), id('e'));
    client.OnTouchStart(id('b'), id('f'));
    client.OnTouchFinish(id('f'), id('b'));
    body['b']->AttachOwnerToLocalPlayer(3);
    body['a']->SetAuthorityIndex(0);
    client.ProcessInteractions();
    EXPECT_EQ(body['e']->GetAuthorityIndex(), 0);
    body['b']->DetachOwnerFromLocalPlayer();
    client.ProcessInteractions();
    EXPECT_EQ(body['e']->GetAuthorityIndex(), 4);
    EXPECT_EQ(body['d']->GetAuthorityIndex(), 4) << "e passes a's authority on to what it touches";
    EXPECT_EQ(body['f']->GetAuthorityIndex(), 0);
}

TEST_F(PhysicsWorlds, ABodyHeldInHandIsNeverSentAndAHandSetOwnerLetsGoOfIt) {
    QVPart& box = OtherPlayerBesideALooseBox().second;
    PySyncContext& context = host.Context();
    PySyncNeedSyncData& record = *box.GetSyncNetComponent(true);
    ConnectionData& link = *context.GetServerConnectionData(kLocalUid);
    const auto sent = [&] { return Sends(context, link, kLocalUid, box); };

    record.AttachOwnerToLocalPlayer(kLocalUid);
    EXPECT_EQ(record.GetHoldClientIndex(), kLocalUid);
    record.Rigidbody()->SetPosition({5, 1, 0});
    EXPECT_FALSE(sent());
    record.DetachOwnerFromLocalPlayer();
    EXPECT_EQ(record.GetHoldClientIndex(), -1);
    EXPECT_TRUE(sent());

    record.AttachOwnerToLocalPlayer(kLocalUid);
    record.SetOwnerToLocalPlayer(kOtherUid);
    EXPECT_FALSE(record.IsHeldByPlayer());
    EXPECT_TRUE(sent());
    record.SetAuthoritySequence(7);
    record.SetOwnershipSequence(65535);
    record.IncreaseOwnershipSequence();
    EXPECT_EQ(record.GetAuthoritySequence(), 7);
    EXPECT_EQ(record.GetOwnershipSequence(), 0);
}

TEST_F(PhysicsWorlds, AClientSendsABodyOfTheServerOnlyWhileItsClaimWaitsForTheServer) {
    QVPart& box = OtherPlayerBesideALooseBox().second;
    PySyncContext client(CLIENT_OWNER);
    client.Initialize(kLocalUid);
    PySyncNeedSyncData record(client, box, box.GetSyncNetComponent(true)->Rigidbody(), false);
    ConnectionData& link = *client.GetClientConnectionData();
    EXPECT_FALSE(Sends(client, link, -1, box));
    record.SetPendingCommit();
    EXPECT_TRUE(record.IsPendingCommit());
    EXPECT_TRUE(Sends(client, link, -1, box));
    record.ClearPendingCommit();
    record.Rigidbody()->SetPosition({5, 1, 0});
    EXPECT_FALSE(Sends(client, link, -1, box));
}

TEST_F(PhysicsWorlds, AContextCountsRenderedFramesWhileActiveAndItsResetSequenceWraps) {
    PySyncContext& context = host.Context();
    const uint64_t before = context.GetRenderFrame();
    test::StepFrames(3);
    EXPECT_EQ(context.GetRenderFrame(), before + 3);
    context.Deactivate();
    context.OnRenderFrame();
    EXPECT_EQ(context.GetRenderFrame(), before + 3);
    context.Activate();

    context.SetResetSequence(65535);
    context.IncreaseResetSequence();
    EXPECT_EQ(context.GetResetSequence(), 0);
}

TEST_F(PhysicsWorlds, EachAvatarApproachesItsPoseOnceAStepOverTheSmoothingTimeAndThenStays) {
    QVAvatar& mine = AddPlayer(kLocalUid, {0, 3, 0}).first;
    QVAvatar& theirs = AddPlayer(kOtherUid, {4, 3, 0}).first;
    Enter();
    PySyncContext& context = host.Context();
    int64_t remoteFrame = 1000;
    const auto apply = [&](QVAvatar& avatar, int32_t uid, Vector3 at) {
        const AvatarState state{.client_index = uid,
                                .avatar_guid = avatar.GetGuid(),
                                .head_position = at,
                                .head_rotation = avatar.GetGameObject()->Rotation()};
        context.ApplyAvatarStateUpdates(std::span(&state, 1), uid, 0,
                                        static_cast<int64_t>(context.GetSimulationFrame()), remoteFrame += 100, true);
    };
    const auto x = [](const QVAvatar& avatar) { return avatar.GetGameObject()->Position().x; };
    // Poses where they stand, past any wait for a placing, and a blend that ends their smoothing.
    for (int twice = 0; twice < 2; ++twice) {
        apply(mine, kLocalUid, {0, 3, 0});
        apply(theirs, kOtherUid, {4, 3, 0});
    }
    context.AvatarSmoothingBlend(1);
    ASSERT_FLOAT_EQ(x(mine), 0);
    ASSERT_FLOAT_EQ(x(theirs), 4);

    // Each blend takes the share of what is left that the time since the pose has reached of the smoothing time.
    apply(mine, kLocalUid, {2, 3, 0});
    context.AvatarSmoothingBlend(0.025f);
    EXPECT_NEAR(x(mine), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(x(theirs), 4);
    apply(mine, kLocalUid, {2, 3, 0});
    apply(theirs, kOtherUid, {6, 3, 0});
    context.AvatarSmoothingBlend(0.025f);
    EXPECT_NEAR(x(mine), 1.25f, 1e-4f);
    EXPECT_NEAR(x(theirs), 4.5f, 1e-4f);
    context.AvatarSmoothingBlend(0.05f);
    EXPECT_NEAR(x(mine), 2, 1e-4f);
    EXPECT_NEAR(x(theirs), 5.625f, 1e-4f);

    // Smoothed all the way, an avatar stays wherever it is put until another pose comes.
    mine.GetGameObject()->SetPosition({-1, 3, 0});
    context.AvatarSmoothingBlend(0.05f);
    EXPECT_FLOAT_EQ(x(mine), -1);
    EXPECT_NEAR(x(theirs), 6, 1e-4f);
    apply(mine, kLocalUid, {2, 3, 0});
    context.AvatarSmoothingBlend(0.1f);
    EXPECT_NEAR(x(mine), 2, 1e-4f);
}

TEST_F(PhysicsWorlds, ASeatedAvatarTakesOnlyTheSpeedOfItsPosesAndANearTargetKeepsTheTimerRunning) {
    AddPlayer(kLocalUid, {0, 3, 0});
    QVAvatar& theirs = AddPlayer(kOtherUid, {4, 3, 0}).first;
    Enter();
    PySyncContext& context = host.Context();
    int64_t remoteFrame = 1000;
    const auto apply = [&](Vector3 at, float speed = 0, Quaternion turned = Quaternion::Euler(0, 90, 0)) {
        const AvatarState state{.client_index = kOtherUid,
                                .avatar_guid = theirs.GetGuid(),
                                .head_position = at,
                                .head_rotation = turned,
                                .avatar_speed = speed};
        context.ApplyAvatarStateUpdates(std::span(&state, 1), kOtherUid, 0,
                                        static_cast<int64_t>(context.GetSimulationFrame()), remoteFrame += 100, true);
    };
    const auto x = [&] { return theirs.GetGameObject()->Position().x; };
    for (int twice = 0; twice < 2; ++twice) apply({4, 3, 0});
    context.AvatarSmoothingBlend(1);
    ASSERT_FLOAT_EQ(x(), 4);

    // A target that moves by no more than a centimetre on each axis leaves the time since the pose running.
    apply({6, 3, 0});
    context.AvatarSmoothingBlend(0.05f);
    ASSERT_NEAR(x(), 5, 1e-4f);
    apply({6.005f, 3, 0});
    context.AvatarSmoothingBlend(0.025f);
    EXPECT_NEAR(x(), 5 + (6.005f - 5) * 0.75f, 1e-4f);
    apply({6.03f, 3, 0});
    context.AvatarSmoothingBlend(0.025f);
    const float restarted = x();
    EXPECT_NEAR(restarted, 5.75375f + (6.03f - 5.75375f) * 0.25f, 1e-3f);

    // Seated, the avatar keeps its turn and its place, and still takes the speed.
    theirs.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(PlayerActionStatus::Seat);
    ASSERT_EQ(theirs.CurrPlayerState(), PlayerActionStatus::Seat);
    const Quaternion seatedTurn = theirs.GetGameObject()->Rotation();
    apply({9, 3, 0}, 2.5f, Quaternion::Euler(0, 180, 0));
    context.AvatarSmoothingBlend(0.5f);
    EXPECT_FLOAT_EQ(x(), restarted);
    EXPECT_EQ(theirs.GetGameObject()->Rotation(), seatedTurn);
    EXPECT_EQ(theirs.State.MoveSpeed(), 2.5f);
}

TEST_F(PhysicsWorlds, PacketsThatArriveBetweenTwoStepsAreEachTakenInWhole) {
    const QVAvatar& mine = AddPlayer(kLocalUid, {0, 3, 0}).first;
    Enter();
    guest.send = [](ByteView) {};
    const ConnectionData& link = *host.Context().GetServerConnectionData(kLocalUid);
    const auto frame = static_cast<uint32_t>(link.packetFrameNumber) + PhysicsSyncFrameRateCap;
    const auto pose = [&](Vector3 at) {
        return AvatarState{.client_index = kLocalUid, .avatar_guid = mine.GetGuid(), .head_position = at};
    };
    // Of two lengths: the one between carries no pose.
    const std::vector<std::pair<uint32_t, std::optional<Vector3>>> sent{
        {frame, Vector3{1, 3, 2}}, {frame + PhysicsSyncFrameRateCap, std::nullopt}, {frame + 12, Vector3{-2, 3, 4}}};
    uint16_t sequence = 900;
    for (const auto& [at, position] : sent) {
        const Bytes packet = StatePacket(at, sequence++, host.Context().GetResetSequence(),
                                         position ? std::optional(pose(*position)) : std::nullopt);
        host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, packet));
    }
    test::StepFrames(1);

    for (const auto& [at, position] : sent) {
        const PySyncJitterBuffer::Entry* entry = link.jitterBuffer.GetEntry(at);
        ASSERT_NE(entry, nullptr) << "frame " << at;
        EXPECT_EQ(entry->remoteFrameNum, at);
        ASSERT_EQ(entry->avatarState.size(), position ? 1u : 0u) << "frame " << at;
        if (position) EXPECT_LT((entry->avatarState[0].head_position - *position).Magnitude(), 0.01f) << "frame " << at;
    }
}

/// Throws from within the change of its node's pose that turns it to `throwAt`, once, as a failing listener of the
/// avatar's pose would.
class ThrowsWhenTurned final : public Component {
public:
    std::optional<Quaternion> throwAt;

private:
    void OnCreate() override { WatchNode(NodeChange::Moved); }
    void OnNodeChanged(NodeChange, Node&) override {
        if (throwAt && Quaternion::Dot(GetNode().Rotation(), *throwAt) > 0.9999f) {
            throwAt.reset();
            throw std::runtime_error("a listener of the avatar's pose failed");
        }
    }
};

TEST_F(PhysicsWorlds, APacketWhoseHandlingThrowsIsNotTakenInAgainWithTheNextPackets) {
    QVAvatar& mine = AddPlayer(kLocalUid, {0, 3, 0}).first;
    // Taken in as they come, the client's packets turn its avatar in the step that takes them.
    host.enableJitterBuffer = false;
    Enter();
    guest.send = [](ByteView) {};
    auto& listener = mine.GetGameObject()->AddComponent<ThrowsWhenTurned>();
    const ConnectionData& link = *host.Context().GetServerConnectionData(kLocalUid);
    const auto frame = static_cast<uint32_t>(link.packetFrameNumber) + PhysicsSyncFrameRateCap;
    const auto send = [&](uint32_t at, uint16_t sequence, float yaw) {
        const AvatarState pose{.client_index = kLocalUid,
                               .avatar_guid = mine.GetGuid(),
                               .head_position = mine.GetGameObject()->Position(),
                               .head_rotation = Quaternion::Euler(0, yaw, 0)};
        const Bytes packet = StatePacket(at, sequence, host.Context().GetResetSequence(), pose);
        host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, packet));
    };
    const auto facing = [&](float yaw) {
        return Quaternion::Dot(mine.GetGameObject()->Rotation(), Quaternion::Euler(0, yaw, 0));
    };

    listener.throwAt = Quaternion::Euler(0, 90, 0);
    send(frame, 900, 90);
    test::StepFrames(1);
    ASSERT_FALSE(listener.throwAt) << "the packet's handling did not throw";
    send(frame + PhysicsSyncFrameRateCap, 901, 180);
    test::StepFrames(1);
    EXPECT_GT(std::abs(facing(180)), 0.999f);
    // The packet that failed was handled once: it does not turn the avatar back with the steps that follow.
    test::StepFrames(6);
    EXPECT_GT(std::abs(facing(180)), 0.999f);
}

TEST_F(PhysicsWorlds, TheServerFollowsTheAvatarOfAClientWhoseStepsComeAtHalfItsRate) {
    QVAvatar& mine = AddPlayer(kLocalUid, {0, 3, 0}).first;
    Enter();
    // From here the client is written by hand, as a busy machine's would send: one step for every two of the server,
    // a packet every third step and a pose in every other packet, walking at 4 m/s of its own time for two seconds.
    guest.send = [](ByteView) {};
    constexpr int kWalkSteps = 2 * PhysicsFrameRate;
    uint32_t frame = 0;
    uint16_t sequence = 0;
    Vector3 sent{0, 3, 0};
    int serverSteps = 0;
    float lag = 0;
    float lastZ = 0;
    bool wentBack = false;
    const Subscription step = FrameLoop::On(Phase::FixedStep).Connect([&] {
        const float z = mine.GetGameObject()->Position().z;
        lag = std::max(lag, sent.z - z);
        wentBack = wentBack || z < lastZ - 0.001f;
        lastZ = z;
        if (++serverSteps % 2 != 0) return;
        if (++frame <= kWalkSteps) sent.z += 4.0f / PhysicsFrameRate;
        if (frame % PhysicsSyncFrameRateCap != 0) return;
        std::optional<AvatarState> pose;
        if (frame % AvatarsSyncFrameRateCap == 0) {
            pose = {.client_index = kLocalUid, .avatar_guid = mine.GetGuid(), .head_position = sent, .avatar_speed = 4};
        }
        const Bytes packet = StatePacket(frame, sequence++, host.Context().GetResetSequence(), pose);
        host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, packet));
    });
    test::StepSeconds(4.5);
    ASSERT_NEAR(sent.z, 8, 0.01f);
    EXPECT_THAT(mine, IsOver(sent));
    // A pose interval behind, and the packets between, at the client's rate: about a metre.
    EXPECT_LT(lag, 1.5f);
    EXPECT_FALSE(wentBack);
}

/// Our steps for each of the server's, and the length of our frames, in seconds.
struct SlowServer {
    int stepsPerServerStep;
    double frameLength;
};

class PhysicsWorldsFromASlowServer : public PhysicsWorlds, public testing::WithParamInterface<SlowServer> {};

// Between the server's packets the playout clock runs past the newest of them by a frame of ours, or by the server's
// slower steps.
TEST_P(PhysicsWorldsFromASlowServer, AClientFollowsAnotherAvatarInLongFramesAndFromAServerWhoseStepsComeSlower) {
    const auto [stepsPerServerStep, frameLength] = GetParam();
    AddPlayer(kLocalUid, {0, 3, 0});
    auto [theirs, theirCopy] = AddPlayer(kOtherUid, {4, 3, 0});
    // Only the server's states are written by hand: they walk the other avatar at 4 m/s of the server's time.
    host.send = [this](int32_t uid, ByteView packet) {
        const Bytes received = Received(0, packet);
        if (uid == kLocalUid &&
            received[BufferOffset] != static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) {
            guest.OnProcessPacketsFromServerForCaching(received);
        }
    };
    Enter();
    constexpr int kWalkSteps = 2 * PhysicsFrameRate;
    uint32_t frame = 0;
    uint16_t sequence = 0;
    int steps = 0;
    Vector3 sent{4, 3, 0};
    const Subscription step = FrameLoop::On(Phase::FixedStep).Connect([&] {
        if (++steps % stepsPerServerStep != 0) return;
        if (++frame <= kWalkSteps) sent.z += 4.0f / PhysicsFrameRate;
        if (frame % PhysicsSyncFrameRateCap != 0) return;
        std::optional<AvatarState> pose;
        if (frame % AvatarsSyncFrameRateCap == 0) {
            pose = {
                .client_index = kOtherUid, .avatar_guid = theirs.GetGuid(), .head_position = sent, .avatar_speed = 4};
        }
        guest.OnProcessPacketsFromServerForCaching(
            Received(0, StatePacket(frame, sequence++, guest.Context().GetResetSequence(), pose)));
    });
    float lag = 0;
    float lastZ = theirCopy.GetGameObject()->Position().z;
    bool wentBack = false;
    while (frame < kWalkSteps + 4 * AvatarsSyncFrameRateCap) {
        test::StepFrames(1, frameLength);
        const float z = theirCopy.GetGameObject()->Position().z;
        lag = std::max(lag, sent.z - z);
        wentBack = wentBack || z < lastZ - 0.001f;
        lastZ = z;
    }
    ASSERT_NEAR(sent.z, 8, 0.01f);
    EXPECT_THAT(theirCopy, IsOver(sent));
    // Two pose intervals of the server's and one frame of ours behind at most.
    EXPECT_LT(lag, 4.0f * (2 * AvatarsSyncFrameRateCap * stepsPerServerStep / 48.0f + frameLength));
    EXPECT_FALSE(wentBack);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsWorldsFromASlowServer,
                         testing::Values(SlowServer{2, 0.3}, SlowServer{3, 1.0 / 48}, SlowServer{5, 1.0 / 15}));

TEST_F(PhysicsWorlds, AFallenAvatarsRagdollIsCarriedToItsPose) {
    AddPlayer(kLocalUid, {0, 3, 0});
    auto [theirs, theirCopy] = AddPlayer(kOtherUid, {4, 3, 0});
    Enter();
    test::StepSeconds(0.5);
    anim::Reaction* reaction = theirCopy.Humanoid.ReactionAvatar();
    const anim::Ragdoll* ragdoll = theirCopy.Humanoid.AnimAvatar();
    ASSERT_TRUE(reaction && ragdoll);
    reaction->canGetUp = false;
    reaction->SetState(anim::ReactionState::Unpinned);
    theirs.PlayerStateManager.ChangeUnOwnAuthorityPlayerState(PlayerActionStatus::LostControl);

    // The ragdoll lies where its own physics put it, and only the pose can bring it to where the player fell.
    theirs.GetGameObject()->SetPosition({-3, 3, 1});
    EXPECT_TRUE(StepUntil([&] {
        const Vector3 root = ragdoll->RootPosition();
        return std::abs(root.x + 3) < 0.2f && std::abs(root.z - 1) < 0.2f;
    }));
    EXPECT_EQ(reaction->State(), anim::ReactionState::Unpinned);
}

TEST_F(PhysicsWorlds, PosesCarryTheMoveSpeedBothWays) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {0, 3, 0});
    auto [theirs, theirCopy] = AddPlayer(kOtherUid, {4, 3, 0});
    Enter();
    myCopy.State.SetMoveSpeed(3.25f, false);
    theirs.State.SetMoveSpeed(5.5f, false);
    EXPECT_TRUE(StepUntil([&] { return mine.State.MoveSpeed() == 3.25f && theirCopy.State.MoveSpeed() == 5.5f; }));
    EXPECT_EQ(myCopy.State.MoveSpeed(), 3.25f);
}

TEST_F(PhysicsWorlds, AServerChangeToTheLocalAvatarsTrackWaitsForThePosesOfItsStep) {
    QVAvatar& myCopy = AddPlayer(kLocalUid, {0, 3, 0}).second;
    QVAvatar& theirCopy = AddPlayer(kOtherUid, {4, 3, 0}).second;
    Enter();
    QVAnimation& held = AddTrack(myCopy);
    QVAnimation& destroyed = AddTrack(myCopy);
    QVAnimation& atOnce = AddTrack(theirCopy);
    QVAnimation& byScript = AddTrack(myCopy);
    test::StepFrames(1);
    const PySyncContext& context = *PhysicsSync::Get().ContextOf(CLIENT_OWNER);
    const uint64_t due = context.GetSimulationFrame() + 11;
    for (QVAnimation* animation : {&held, &destroyed, &atOnce}) {
        const ScopedFlag fromServer(animation->IsServerSyncProperty, true);
        animation->NewAnimation.PlayAnimationTrack.Set(true);
    }
    byScript.NewAnimation.PlayAnimationTrack.Set(true);
    EXPECT_TRUE(atOnce.NewAnimation.IsAnimationPlaying()) << "another player's avatar is the server's to move";
    EXPECT_TRUE(byScript.NewAnimation.IsAnimationPlaying());
    destroyed.Destroy();
    while (context.GetSimulationFrame() <= due) {
        EXPECT_FALSE(held.NewAnimation.IsAnimationPlaying()) << "at step " << context.GetSimulationFrame();
        test::StepFrames(1);
    }
    EXPECT_TRUE(held.NewAnimation.IsAnimationPlaying());
}

TEST_F(PhysicsWorlds, TheServerHandsALooseBodyToThePlayerWhoseAvatarReachesIt) {
    AddPlayer(kLocalUid, {-9, 3, 0});
    QVAvatar& theirs = AddPlayer(kOtherUid, {6, 3, 0}).first;
    const auto box = [&](Vector3 position, QVEntity* parent = nullptr) -> QVPart& {
        auto& part = Spawn<QVPart>(parent ? *parent : Workspace());
        part.IsCreateByServer = true;
        part.Transform.SetPosition(position);
        part.PhysicsProperty.Anchored.Set(false);
        return part;
    };
    QVPart& loose = box({3, 1, 0});
    QVPart& scripted = box({3, 1, 3});
    PhysicsHelper::SetNetworkOwner(&scripted, 0);
    QVPart& mineAlready = box({-3, 1, 0});
    PhysicsHelper::SetNetworkOwner(&mineAlready, kLocalUid);
    PhysicsSync::Get().RecordOf(mineAlready)->ClearAuthorityManual();
    QVPart& tool = box({4, 1, -2}, &Spawn<QVTool>(Workspace()));
    Enter();
    test::StepFrames(10);

    const auto owner = [](const QVPart& part) { return PhysicsSync::Get().GetNetworkOwner(part); };
    EXPECT_EQ(owner(loose), kOtherUid);
    EXPECT_EQ(owner(scripted), 0);
    // Within the other avatar's reach, but nearer to its owner's.
    EXPECT_EQ(owner(mineAlready), kLocalUid);
    // A tool that nobody holds stays the server's, which then sees in its own steps the walk that picks it up.
    ASSERT_TRUE(PhysicsSync::Get().RecordOf(tool));
    EXPECT_EQ(owner(tool), 0);
    EXPECT_EQ(PhysicsSync::Get().TouchingCollider(theirs), static_cast<const Component*>(theirs.AuthTouch()));
}

// The room hands a box that falls beside the local player's avatar to the player's client. It holds the box where it
// sent it there until the client's first state of it comes, which goes on from there: a room that simulated on would
// have the box ahead of that state, and would take it back up when the state came.
TEST_F(PhysicsWorlds, TheRoomHoldsABoxThatItHandsOverWhereItWasSentUntilTheClientSpeaksForIt) {
    AddPlayer(kLocalUid, {0, 3, 0});
    Enter();
    auto& box = Spawn<QVPart>(Workspace());
    box.IsCreateByServer = true;
    box.Transform.SetSize(Vector3::One());
    box.Transform.SetPosition({5, 6, 0});
    box.PhysicsProperty.Anchored.Set(false);
    QVPart& twin = Replicated(box);
    twin.IsCreateByServer = true;
    twin.SetParent(&Workspace(CLIENT_OWNER));
    size_t spoken = 0;
    guest.send = [this, &spoken, id = box.GetGuid()](ByteView packet) {
        StateUpdatePacket read;
        NetworkUtil::ReadStream stream(packet, 0);
        if (packet[0] == static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) {
            PacketSerializer::ReadStateUpdatePacket(stream, read);
            spoken += std::ranges::count(read.bodies, id, &BodyUpdate::cubeId);
        }
        host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, packet));
    };
    physics::Body& body = *box.PhysicsProperty.Rigidbody();

    // A room that simulated on would take the box down, and then back up to the client's state of it.
    ASSERT_TRUE(StepUntil(
        [&] { return spoken > 0 || (PhysicsSync::Get().GetNetworkOwner(box) == kLocalUid && body.IsSleeping()); }));
    ASSERT_EQ(spoken, 0u) << "the room simulated the box until the client spoke for it";
    const Vector3 held = body.Position();
    EXPECT_LT(held.y, 6);
    ASSERT_TRUE(StepUntil([&] {
        EXPECT_LT(Vector3::Distance(body.Position(), held), 0.01f) << "before the client's first state of it";
        return spoken > 0;
    }));
    // The client went on from the state in which the room held it.
    physics::Body* copy = twin.PhysicsProperty.Rigidbody();
    ASSERT_TRUE(copy);
    EXPECT_LT(copy->Position().y, held.y);
    // Then the room follows the client's box down.
    EXPECT_TRUE(StepUntil([&] { return body.Position().y < held.y - 0.5f; }));
}

// The distance that decides is the reaching avatar's own, whoever simulates that avatar.
TEST_F(PhysicsWorlds, AnAvatarThatTheServerSimulatesTakesABodyWithinReachFromAFartherOwner) {
    AddPlayer(kLocalUid, {-9, 3, 0});
    QVAvatar& theirs = AddPlayer(kOtherUid, {6, 3, 0}).first;
    auto& box = Spawn<QVPart>(Workspace());
    box.IsCreateByServer = true;
    box.Transform.SetPosition({3, 1, 0});
    box.PhysicsProperty.Anchored.Set(false);
    PhysicsHelper::SetNetworkOwner(&box, kLocalUid);
    PhysicsSync::Get().RecordOf(box)->ClearAuthorityManual();
    PhysicsSync::Get().RecordOf(theirs)->SetOwnerToLocalPlayer(0);
    Enter();
    test::StepFrames(10);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
}

TEST_F(PhysicsWorlds, ABodyIsReachedEachTimeItComesWithinReachAndNotWhileItStays) {
    auto [avatar, box] = OtherPlayerBesideALooseBox();
    const auto ownerAfterStandingAt = [&](float x) { return OwnerAfterStandingAt(avatar, box, x); };
    EXPECT_EQ(ownerAfterStandingAt(-20), 0) << "out of reach";
    EXPECT_EQ(ownerAfterStandingAt(-5), kOtherUid) << "come within reach";

    PhysicsSync::Get().RecordOf(box)->TakeAutoAuthorityForceToRemotePlayer(0);
    EXPECT_EQ(ownerAfterStandingAt(-4), 0) << "still within reach, so not come anew";
    EXPECT_EQ(ownerAfterStandingAt(-20), 0) << "gone out of reach";
    EXPECT_EQ(ownerAfterStandingAt(-5), kOtherUid) << "come within reach again";
}

TEST_F(PhysicsWorlds, AnAvatarReachesOnlyTheBodiesOnLayersThatItsSphereCollidesWith) {
    auto [avatar, box] = OtherPlayerBesideALooseBox();
    // Another layer than the sphere's, so that the row read is the sphere's own.
    const auto kept = BoxOnALayerApartFromTheReach(avatar, box);
    const int sphere = avatar.AuthTouch()->GetNode().Layer();
    const auto ownerAfterStandingAt = [&](float x) { return OwnerAfterStandingAt(avatar, box, x); };
    physics::SetLayersCollide(sphere, kBoxLayer, false);
    EXPECT_EQ(ownerAfterStandingAt(-5), 0) << "a layer that the sphere passes through";
    physics::SetLayersCollide(sphere, kBoxLayer, true);
    EXPECT_EQ(ownerAfterStandingAt(-20), 0);
    EXPECT_EQ(ownerAfterStandingAt(-5), kOtherUid) << "a layer that it collides with";
}

// A standing avatar among anchored parts meets nothing with its reach step after step, and the look is left out while
// no body's box changes where it looks. A body that comes near is handed over all the same, and so is one whose box was
// near already and that moves into the sphere without a change of its box.
TEST_F(PhysicsWorlds, AStandingAvatarsReachHandsOverWhatComesWithinItHoweverItComes) {
    // Far from everything else, and without the guest's copy of it, so that the reach meets nothing in between.
    const Vector3 home{-200, 3, 0};
    auto [avatar, copy] = AddPlayer(kOtherUid, home);
    auto& box = Spawn<QVPart>(Workspace());
    box.IsCreateByServer = true;
    box.PhysicsProperty.Anchored.Set(false);
    Enter();
    copy.Destroy();
    physics::Body& body = *box.PhysicsProperty.Rigidbody();
    body.SetKinematic(true);
    const physics::SphereCollider& sphere = *avatar.AuthTouch();
    const auto standAloneAndTakeBack = [&] {
        box.Transform.SetPosition({40, 3, 0});
        PhysicsSync::Get().RecordOf(box)->TakeAutoAuthorityForceToRemotePlayer(0);
        avatar.Transform.SetPosition(home);
        test::StepFrames(10);
        ASSERT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
    };
    const auto owner = [&] {
        test::StepFrames(10);
        return PhysicsSync::Get().GetNetworkOwner(box);
    };
    standAloneAndTakeBack();
    box.Transform.SetPosition(home + Vector3{3, 0, 0});
    EXPECT_EQ(owner(), kOtherUid) << "placed within reach";

    standAloneAndTakeBack();
    body.SetPosition(home + Vector3{4, 0, 0});
    EXPECT_EQ(owner(), kOtherUid) << "its body teleported within reach";

    standAloneAndTakeBack();
    body.SetKinematic(false);
    body.SetPosition(home + Vector3{15, 0, 0});
    body.SetVelocity({-40, 0, 0});
    EXPECT_EQ(owner(), kOtherUid) << "moved within reach by its steps";
    body.SetKinematic(true);

    // Just outside the sphere, its box within the sphere's bounds; then a little further in, within its padded box.
    standAloneAndTakeBack();
    const Vector3 centre = sphere.GetNode().Position();
    const float face = sphere.Radius() * sphere.GetNode().WorldScale().x + box.Transform.Size().x / 2;
    box.Transform.SetPosition(centre + Vector3{face + 0.02f, 0, 0});
    EXPECT_EQ(owner(), 0) << "not yet within reach";
    box.Transform.SetPosition(centre + Vector3{face - 0.02f, 0, 0});
    EXPECT_EQ(owner(), kOtherUid) << "moved within reach inside its padded box";

    standAloneAndTakeBack();
    auto& late = Spawn<QVPart>(Workspace());
    late.IsCreateByServer = true;
    late.Transform.SetPosition(home + Vector3{3, 0, 0});
    late.PhysicsProperty.Anchored.Set(false);
    EXPECT_EQ(owner(), 0);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(late), kOtherUid) << "made within reach";
}

// Where the sphere's layers leave out the avatar's own body, the avatar moves without changing a box that its reach
// looks at: a look that met nothing is made again all the same once the sphere has moved.
TEST_F(PhysicsWorlds, AnAvatarsReachThatSeesNotItsOwnBodyLooksAgainWhereverTheAvatarGoes) {
    auto [avatar, box] = OtherPlayerBesideALooseBox();
    const auto kept = BoxOnALayerApartFromTheReach(avatar, box);
    const int sphere = avatar.AuthTouch()->GetNode().Layer();
    // Still, so that no box on the layer changes while the avatar moves.
    box.PhysicsProperty.Rigidbody()->SetKinematic(true);
    for (int layer = 0; layer < physics::kLayerCount; ++layer) {
        physics::SetLayersCollide(sphere, layer, layer == kBoxLayer);
    }
    physics::SphereCollider& reach = *avatar.AuthTouch();
    const float radius = reach.Radius();
    EXPECT_EQ(OwnerAfterStandingAt(avatar, box, -20), 0);
    reach.SetRadius(radius * 3);
    EXPECT_EQ(OwnerAfterStandingAt(avatar, box, -20), kOtherUid) << "come within reach of a larger sphere";

    reach.SetRadius(radius);
    PhysicsSync::Get().RecordOf(box)->TakeAutoAuthorityForceToRemotePlayer(0);
    EXPECT_EQ(OwnerAfterStandingAt(avatar, box, -20), 0);
    EXPECT_EQ(OwnerAfterStandingAt(avatar, box, -5), kOtherUid) << "come within reach by the avatar's move alone";
}

// The room looks again only at the bodies and records that tell of a change; in the debug build it also looks at all
// the others in each step, and stops if one of them has changed unheard.
TEST_F(PhysicsWorlds, EveryChangeOfABodyAtRestReachesTheClient) {
    struct Change {
        std::string_view name;
        bool kinematic;
        std::function<void(QVPart&, physics::Body&)> make;
        /// Put to sleep in the air.
        bool floating = false;
        /// Made while the world takes no steps, so that only the look at the bodies before a packet can take it in.
        bool unstepped = false;
    };
    const Vector3 there{4, 3, -2};
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    const auto record = [](const QVPart& part) -> PySyncNeedSyncData& { return *PhysicsSync::Get().RecordOf(part); };
    const Change changes[] = {
        {"its node moved", false, [&](QVPart&, physics::Body& body) { body.GetNode().SetPosition(there); }},
        {"written as a script writes it", false,
         [&](QVPart& part, physics::Body&) { part.Transform.SetPosition(there); }},
        {"teleported", false, [&](QVPart&, physics::Body& body) { body.SetPosition(there); }},
        {"turned", false, [&](QVPart&, physics::Body& body) { body.SetRotation(turned); }},
        {"moved by its steps", false,
         [&](QVPart&, physics::Body& body) {
             body.SetVelocity({2, 3, 0});
         }},
        {"woken in the air", false, [&](QVPart&, physics::Body& body) { body.WakeUp(); }, true},
        {"made kinematic", false, [&](QVPart&, physics::Body& body) { body.SetKinematic(true); }},
        {"made dynamic", true, [&](QVPart&, physics::Body& body) { body.SetKinematic(false); }},
        // A kinematic body sleeps while nothing drives it, and a teleport does not wake it.
        {"teleported asleep", true, [&](QVPart&, physics::Body& body) { body.SetPosition(there); }},
        {"its node moved asleep", true, [&](QVPart&, physics::Body& body) { body.GetNode().SetPosition(there); }},
        {"its node moved between steps", true, [&](QVPart&, physics::Body& body) { body.GetNode().SetPosition(there); },
         false, true},
        {"driven", true, [&](QVPart&, physics::Body& body) { body.MoveTo(there, turned); }},
        {"handed to a player", false,
         [&](QVPart& part, physics::Body&) {
             record(part).TakeAutoAuthorityForceToRemotePlayer(SyncOwner::OfUid(kOtherUid).AuthorityIndex());
         }},
        {"made manual", false, [&](QVPart& part, physics::Body&) { record(part).SetAuthorityManual(true); }},
    };
    Enter();
    for (const auto& [name, kinematic, make, floating, unstepped] : changes) {
        SCOPED_TRACE(name);
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        box.PhysicsProperty.Anchored.Set(false);
        physics::Body& body = *box.PhysicsProperty.Rigidbody();
        body.SetKinematic(kinematic);
        if (floating) {
            body.SetPosition(there);
            body.Sleep();
        }
        ASSERT_TRUE(StepUntil([&] { return body.IsSleeping() && StatesSentToGuest(box) > 0; }));
        test::StepSeconds(1);
        const size_t resting = StatesSentToGuest(box);
        test::StepSeconds(1);
        ASSERT_EQ(StatesSentToGuest(box), resting) << "a body at rest is not sent again";

        const bool stepping = std::exchange(LogService::OpenPhysicsSimulate, !unstepped);
        make(box, body);
        // Asking the body would take the move in.
        if (!unstepped) ASSERT_TRUE(StepUntil([&] { return body.IsSleeping(); }));
        test::StepSeconds(1);
        LogService::OpenPhysicsSimulate = stepping;
        EXPECT_GT(StatesSentToGuest(box), resting);
        box.Destroy();
        test::StepFrames(1);
    }
}

// The stream has room for the players' slots alone: a script's owner beyond them would travel as another player, or
// as a number that no client can read, which loses every packet that carries the body.
TEST_F(PhysicsWorlds, ABodyGivenToAUidThatNamesNoPlayerStaysTheServersAndTravelsAsSuch) {
    Enter();
    for (const int32_t uid : {-5, MaxClients, 1000}) {
        SCOPED_TRACE(uid);
        auto& box = Spawn<QVPart>(Workspace());
        box.IsCreateByServer = true;
        box.Transform.SetPosition({3, 1, 0});
        box.PhysicsProperty.Anchored.Set(false);
        PhysicsHelper::SetNetworkOwner(&box, uid);
        EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(box), 0);
        toGuest.clear();
        ASSERT_TRUE(StepUntil([&] { return StatesSentToGuest(box) > 0; }));
        for (const Bytes& packet : toGuest) {
            if (packet[BufferOffset] != static_cast<uint8_t>(PacketSerializer::PacketType::StateUpdate)) continue;
            StateUpdatePacket read;
            NetworkUtil::ReadStream stream(packet, BufferOffset);
            PacketSerializer::ReadStateUpdatePacket(stream, read);
            for (const BodyUpdate& body : read.bodies) {
                if (body.cubeId == box.GetGuid()) EXPECT_EQ(body.state.authorityIndex, 0);
            }
        }
        box.Destroy();
        test::StepFrames(1);
    }
}

// A client that has run for a while before it connects, as one that loaded long or came from another room, smooths the
// bodies that it plays out from a quarter second after connecting, as any other.
TEST_F(PhysicsWorlds, AClientSmoothsTheBodiesThatItPlaysOutSoonAfterConnectingHoweverLongItRanBefore) {
    guest.OnFrame(60);
    Enter();
    QVPart* boxes[2] = {};
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        auto& part = MakeEntity<QVPart>(owner);
        if (boxes[0]) part.Guid.Guid.Set(boxes[0]->GetGuid());
        part.EnterWorld();
        part.IsCreateByServer = true;
        part.SetParent(&Workspace(owner));
        part.Transform.SetPosition({0, 4, 0});
        part.PhysicsProperty.UseGravity.Set(false);
        part.PhysicsProperty.Anchored.Set(false);
        boxes[owner == SERVER_OWNER ? 0 : 1] = &part;
    }
    QVPart& server = *boxes[0];
    QVPart& client = *boxes[1];
    PySyncNeedSyncData* record = PhysicsSync::Get().RecordOf(client);
    ASSERT_TRUE(record);
    record->isSmoothSync = true;
    server.PhysicsProperty.Rigidbody()->SetVelocity({2, 0, 0});
    test::StepSeconds(1);
    ASSERT_FALSE(client.PhysicsProperty.Rigidbody()->IsKinematic()) << "the client has been sent the box";

    physics::Body& body = *client.PhysicsProperty.Rigidbody();
    body.SetPosition(body.Position() + Vector3(0, 0, 0.3f));
    test::StepFrames(12);
    const float gap = client.GetGameObject()->Position().z - server.GetGameObject()->Position().z;
    EXPECT_GT(gap, 0.1f) << "drawn back over several steps, not put back at once";
}

TEST_F(PhysicsWorlds, AnAvatarReachesNoBodyOfAPileOfMoreThanTwoHundred) {
    const auto piled = [&](Vector3 position, int size) -> QVPart& {
        auto& part = Spawn<QVPart>(Workspace());
        part.IsCreateByServer = true;
        part.Transform.SetPosition(position);
        part.PhysicsProperty.Anchored.Set(false);
        PySyncNeedSyncData& record = *PhysicsSync::Get().RecordOf(part);
        record.HeapIndex = HeapBodyHelper::CreateHeap();
        HeapBodyHelper::Heap& heap = *HeapBodyHelper::GetHeapByIndex(record.HeapIndex);
        heap[record.GetCubeId()] = true;
        for (int other = 1; heap.Size() < static_cast<size_t>(size); ++other) heap[-other] = true;
        return part;
    };
    const QVPart& large = piled({2, 1, 0}, NumForLargerHeap + 1);
    const QVPart& limit = piled({-2, 1, 0}, NumForLargerHeap);
    QVAvatar& avatar = AddPlayer(kOtherUid, {0, 3, 0}).first;
    Enter();
    test::StepFrames(10);
    ASSERT_EQ(PhysicsSync::Get().TouchingCollider(avatar), static_cast<const Component*>(avatar.AuthTouch()));
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(large), 0);
    EXPECT_EQ(PhysicsSync::Get().GetNetworkOwner(limit), kOtherUid);
}

// Bodies that touch form piles, a smaller one going into the larger; a pile grown past two hundred is the server's to
// settle, with every body in it that a client simulated.
TEST_F(PhysicsWorlds, TouchingBodiesJoinTheLargerPileAndAPileTooLargeGoesBackToTheServer) {
    Enter();
    const int32_t local = SyncOwner::OfUid(kLocalUid).AuthorityIndex();
    const auto box = [&](Vector3 position) -> PySyncNeedSyncData& {
        auto& part = Spawn<QVPart>(Workspace());
        part.IsCreateByServer = true;
        part.Transform.SetPosition(position);
        part.PhysicsProperty.Anchored.Set(false);
        return *PhysicsSync::Get().RecordOf(part);
    };
    int32_t unregistered = 0;
    const auto pile = [&](PySyncNeedSyncData& record, int size) {
        record.HeapIndex = HeapBodyHelper::CreateHeap();
        HeapBodyHelper::Heap& heap = *HeapBodyHelper::GetHeapByIndex(record.HeapIndex);
        heap[record.GetCubeId()] = true;
        while (heap.Size() < static_cast<size_t>(size)) heap[--unregistered] = true;
        return record.HeapIndex;
    };
    const auto touch = [&](PySyncNeedSyncData& lower, PySyncNeedSyncData& upper) {
        return StepUntil([&] { return lower.touchBodys.contains(upper.GetCubeId()); });
    };

    PySyncNeedSyncData& five = box({3, 0.5f, 0});
    PySyncNeedSyncData& three = box({3, 2, 0});
    const int32_t larger = pile(five, 5);
    pile(three, 3);
    ASSERT_TRUE(touch(five, three));
    EXPECT_EQ(five.HeapIndex, larger);
    EXPECT_EQ(three.HeapIndex, larger);
    EXPECT_EQ(HeapBodyHelper::GetHeapByIndex(larger)->Size(), 8u);

    // A pile of two hundred is not yet too large.
    PySyncNeedSyncData& bottom = box({8, 0.5f, 0});
    PySyncNeedSyncData& top = box({8, 2, 0});
    bottom.TakeAutoAuthorityForceToRemotePlayer(local);
    pile(bottom, NumForLargerHeap - 1);
    ASSERT_TRUE(touch(bottom, top));
    ASSERT_EQ(HeapBodyHelper::GetHeapByIndex(bottom.HeapIndex)->Size(), static_cast<size_t>(NumForLargerHeap));
    EXPECT_EQ(bottom.GetAuthorityIndex(), local);

    // The falling body stays the room's, so that it falls: the room holds still what it hands to a client until the
    // client speaks for it.
    PySyncNeedSyncData& base = box({-3, 0.5f, 0});
    PySyncNeedSyncData& falling = box({-3, 2, 0});
    PySyncNeedSyncData& elsewhere = box({-8, 0.5f, 4});
    for (PySyncNeedSyncData* record : {&base, &elsewhere}) {
        record->TakeAutoAuthorityForceToRemotePlayer(local);
        ASSERT_EQ(record->GetAuthorityIndex(), local);
    }
    const int32_t full = pile(base, NumForLargerHeap - 1);
    (*HeapBodyHelper::GetHeapByIndex(full))[elsewhere.GetCubeId()] = true;
    elsewhere.HeapIndex = full;
    ASSERT_TRUE(touch(base, falling));
    for (const PySyncNeedSyncData* record : {&base, &falling, &elsewhere}) {
        EXPECT_EQ(record->GetAuthorityIndex(), 0) << record->GetCubeId();
    }

    // A member that a client claims later goes back at the pile's next touch, in a later step.
    elsewhere.TakeAutoAuthorityForceToRemotePlayer(local);
    ASSERT_EQ(elsewhere.GetAuthorityIndex(), local);
    PySyncNeedSyncData& later = box({-3, 3.5f, 0});
    ASSERT_TRUE(touch(falling, later));
    EXPECT_EQ(later.HeapIndex, full);
    EXPECT_EQ(elsewhere.GetAuthorityIndex(), 0);
}

// A large pile's members are looked over once a step, and again within the step once it has taken in another pile,
// whose members a client may simulate.
TEST_F(PhysicsWorlds, ALargePileIsLookedOverOnceAStepAndAgainOnceItGrows) {
    Enter();
    const int32_t local = SyncOwner::OfUid(kLocalUid).AuthorityIndex();
    std::vector<QVPart*> parts;
    for (int i = 0; i < 4; ++i) {
        auto& part = Spawn<QVPart>(Workspace());
        part.IsCreateByServer = true;
        part.Transform.SetPosition({-12.0f + 8.0f * static_cast<float>(i), 0.5f, 12});
        part.PhysicsProperty.Anchored.Set(false);
        parts.push_back(&part);
    }
    test::StepFrames(1);
    const auto record = [&](int i) -> PySyncNeedSyncData& { return *PhysicsSync::Get().RecordOf(*parts[i]); };
    // The contact as the physics reports it, within the step at hand.
    const auto touch = [&](int own, int other) {
        auto* listener = parts[own]->GetGameObject()->GetComponent<PySyncHeapCollisionCallback>();
        ASSERT_TRUE(listener);
        physics::Contact contact{parts[own]->GetGameObject()->GetComponent<physics::Collider>(),
                                 parts[other]->GetGameObject()->GetComponent<physics::Collider>(),
                                 {},
                                 {},
                                 {},
                                 {}};
        static_cast<physics::ContactListener&>(*listener).OnContact(physics::ContactPhase::Enter, contact);
    };
    const auto pile = [&](PySyncNeedSyncData& first, int size, int32_t from) {
        first.HeapIndex = HeapBodyHelper::CreateHeap();
        HeapBodyHelper::Heap& heap = *HeapBodyHelper::GetHeapByIndex(first.HeapIndex);
        heap[first.GetCubeId()] = true;
        for (int32_t id = from; heap.Size() < static_cast<size_t>(size); --id) heap[id] = true;
        return first.HeapIndex;
    };
    PySyncNeedSyncData& base = record(0);
    PySyncNeedSyncData& top = record(1);
    PySyncNeedSyncData& small = record(2);
    PySyncNeedSyncData& claimed = record(3);
    const int32_t large = pile(base, NumForLargerHeap, -1);
    (*HeapBodyHelper::GetHeapByIndex(pile(small, 2, -1000)))[claimed.GetCubeId()] = true;
    claimed.HeapIndex = small.HeapIndex;
    claimed.TakeAutoAuthorityForceToRemotePlayer(local);
    ASSERT_EQ(claimed.GetAuthorityIndex(), local);

    touch(0, 1);
    ASSERT_EQ(top.HeapIndex, large);
    touch(1, 2);
    EXPECT_EQ(claimed.HeapIndex, large);
    EXPECT_EQ(claimed.GetAuthorityIndex(), 0) << "taken in with its pile in the step in which the pile was looked over";

    claimed.TakeAutoAuthorityForceToRemotePlayer(local);
    touch(0, 1);
    EXPECT_EQ(claimed.GetAuthorityIndex(), local) << "the pile has not grown since it was looked over in this step";
    test::StepFrames(1);
    touch(0, 1);
    EXPECT_EQ(claimed.GetAuthorityIndex(), 0) << "looked over again in the next step";
}

// More bodies than a query names lie within the reach, apart from one another so that they form no pile: each of them
// comes within reach.
TEST_F(PhysicsWorlds, AnAvatarReachesEveryBodyWithinItHoweverMany) {
    QVAvatar& avatar = AddPlayer(kOtherUid, {0, 3, 0}).first;
    std::vector<const QVPart*> parts;
    for (int x = -5; x <= 5; ++x) {
        for (int z = -5; z <= 5; ++z) {
            for (int y = 0; y < 10 && (std::abs(x) > 1 || std::abs(z) > 1); ++y) {
                auto& part = Spawn<QVPart>(Workspace());
                part.IsCreateByServer = true;
                part.Transform.SetSize(Vector3::One() * 0.3f);
                part.Transform.SetPosition({x * 0.9f, 0.5f + y * 0.9f, z * 0.9f});
                part.PhysicsProperty.Anchored.Set(false);
                part.PhysicsProperty.Rigidbody()->SetKinematic(true);
                parts.push_back(&part);
            }
        }
    }
    ASSERT_GT(parts.size(), physics::kMaxQueryResults);
    Enter();
    test::StepFrames(10);
    ASSERT_EQ(PhysicsSync::Get().TouchingCollider(avatar), static_cast<const Component*>(avatar.AuthTouch()));
    EXPECT_EQ(std::ranges::count_if(
                  parts, [](const QVPart* part) { return PhysicsSync::Get().GetNetworkOwner(*part) == kOtherUid; }),
              std::ssize(parts));
}

TEST_F(PhysicsWorlds, ADriverTakesTheVehicleThatAFartherPlayerReachedFirst) {
    RegisterJointClasses();
    RegisterVehicleClasses();
    static std::once_flag connected;
    std::call_once(connected, ConnectSeating);
    QVAvatar& first = AddPlayer(kLocalUid, {-3, 3, 0}).first;
    QVAvatar& driver = AddPlayer(kOtherUid, {8, 3, 0}).first;
    driver.PlayerStateManager.AvatarStatusSwitch.Set(true);
    // A frame with a driver's seat welded onto it, within reach of both avatars and nearer to the first.
    const auto place = [&]<class T>(T& part, Vector3 position, Vector3 size) -> T& {
        part.IsCreateByServer = true;
        part.Transform.SetPosition(position);
        part.Transform.SetSize(size);
        part.PhysicsProperty.Anchored.Set(false);
        part.SetParent(&Workspace());
        return part;
    };
    QVPart& frame = place(Spawn<QVPart>(Workspace()), {0, 0.9f, 0}, {2, 0.4f, 3.6f});
    auto& seat = MakeEntity<QVVehicleSeat>(SERVER_OWNER);
    seat.EnterWorld();
    place(seat, {0, 1.3f, -0.4f}, {1, 0.4f, 1});
    auto& weld = MakeEntity<QVSplitJoint>(SERVER_OWNER);
    weld.joint.ConnectedTarget.Set(frame.GetGuid());
    weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    weld.EnterWorld();
    weld.SetParent(&seat);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    Enter();
    test::StepFrames(10);
    QVSceneInfo* car = frame.SplitParent();
    ASSERT_TRUE(car && PhysicsSync::Get().RecordOf(*car));
    ASSERT_EQ(PhysicsHelper::GetNetworkOwner(car), kLocalUid) << "reached by the nearer avatar";

    // Sitting in it, the driver is nearer than anybody else, though the car never left its reach.
    PhysicsHelper::CheckSeat(&driver, &seat, true);
    test::StepFrames(10);
    ASSERT_EQ(driver.Seating.SubjectSeat(), &seat);
    EXPECT_EQ(PhysicsHelper::GetNetworkOwner(car), kOtherUid);
    EXPECT_EQ(PhysicsHelper::GetNetworkOwner(&first), kLocalUid);
}

TEST_F(PhysicsWorlds, WhatAClientReportsBelowTheFallenPartsHeightIsRemovedWithTheWholeOfItsAssembly) {
    const auto part = [&](Vector3 position) -> QVPart& {
        auto& made = Spawn<QVPart>(Workspace());
        made.Transform.SetPosition(position);
        made.PhysicsProperty.Anchored.Set(false);
        return made;
    };
    QVPart& loose = part({4, 1, 0});
    QVPart& seat = part({0, 1, 0});
    QVPart& back = part({0, 2, 0});
    test::Weld(seat, back);
    test::StepFrames(5);
    const QVSceneInfo* assembly = seat.SplitParent();
    ASSERT_TRUE(assembly && PhysicsSync::Get().RecordOf(*assembly));
    QVGameSettingService::map.FalenPartsDestroyHeight = -64;
    const auto below = [](const QVEntity& body, float y) {
        BodyUpdate update{.cubeId = body.GetGuid()};
        update.state.authorityIndex = SyncOwner::OfUid(kLocalUid).AuthorityIndex();
        update.state.motion.position = PySyncSnapshot::Quantize({0, y, 0});
        return update;
    };
    const std::vector<BodyUpdate> states{below(loose, -60), below(*assembly, -70)};
    // Known by their GUIDs alone once they are gone.
    const int32_t members[] = {seat.GetGuid(), back.GetGuid()};
    PhysicsSync::Get().ContextOf(SERVER_OWNER)->ApplyCubeStateUpdates(states, kLocalUid, 0, false);
    test::StepFrames(1);
    EXPECT_TRUE(QVEntityManager::GetQVEntityByGuid(loose.GetGuid(), SERVER_OWNER)) << "above the height";
    for (const int32_t member : members) {
        EXPECT_FALSE(QVEntityManager::GetQVEntityByGuid(member, SERVER_OWNER)) << member;
    }
}

TEST_F(PhysicsWorlds, APlayersTouchOnAWeldedPartCountsForItsAssembly) {
    const auto part = [&](Vector3 position) -> QVPart& {
        auto& made = Spawn<QVPart>(Workspace());
        made.Transform.SetPosition(position);
        made.PhysicsProperty.Anchored.Set(false);
        return made;
    };
    QVPart& seat = part({0, 1, 0});
    test::Weld(seat, part({0, 2, 0}));
    test::StepFrames(5);
    PySyncNeedSyncData* record = seat.GetSyncNetComponent(true);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record, PhysicsSync::Get().RecordOf(seat)) << "the assembly's";
    PhysicsSync::Get().NoteInteraction(seat);
    EXPECT_EQ(record->GetLastPlayerInteractionFrame(),
              PhysicsSync::Get().ContextOf(SERVER_OWNER)->GetSimulationFrame());
}

TEST_F(PhysicsWorlds, AnAvatarThatALeavingPlayerSimulatedGoesToItsOwnPlayer) {
    RegisterJointClasses();
    ConnectJoints();
    QVAvatar& leaving = AddPlayer(kLocalUid, {0, 3, 0}).first;
    QVAvatar& staying = AddPlayer(kOtherUid, {1, 3, 0}).first;
    const auto hand = [](QVAvatar& avatar) {
        return avatar.MatchChild<QVMeshPart>([](QVMeshPart& part) { return part.Name() == "RightHand"; }, false);
    };
    ASSERT_NE(hand(leaving), nullptr);
    auto& hinge = MakeEntity<QVHingeJoint>(SERVER_OWNER);
    hinge.joint.ConnectedTarget.Set(hand(staying)->GetGuid());
    hinge.EnterWorld();
    hinge.SetParent(hand(leaving));
    PhysicsHelper::SetNetworkOwner(&staying, kLocalUid, false, false);
    ASSERT_EQ(PhysicsHelper::GetNetworkOwner(&staying), kLocalUid);

    const std::string leavingAccount = PlayerMgr::FindByUid(kLocalUid)->Account;
    PlayerMgr::OnPlayerLeaveGameByUid(kLocalUid);
    EXPECT_EQ(PhysicsHelper::GetNetworkOwner(&staying), kOtherUid);

    // A second departure finds nobody to let go: by uid or account quietly, as nobody at all with an error.
    test::ConsoleCapture log;
    LogService::EnableLog = true;
    PlayerMgr::OnPlayerLeaveGameByUid(kLocalUid);
    PlayerMgr::OnPlayerLeaveGameByAccount(leavingAccount);
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("OnPlayerLeaveGame")));
    PlayerMgr::OnPlayerLeaveGame(nullptr);
    LogService::EnableLog = false;
    EXPECT_THAT(log.Text(), testing::HasSubstr("PlayerMgr::OnPlayerLeaveGame But player is null"));
    EXPECT_EQ(PhysicsHelper::GetNetworkOwner(&staying), kOtherUid);

    // The slot's next player, who takes the same uid, still leaves.
    AddPlayer(kLocalUid, {0, 3, 0});
    PlayerMgr::OnPlayerLeaveGameByUid(kLocalUid);
    EXPECT_EQ(PlayerMgr::FindByUid(kLocalUid), nullptr);
}

TEST_F(PhysicsWorlds, RemoteAvatarsGlideThroughAHundredMillisecondsOfLatency) {
    auto [mine, myCopy] = AddPlayer(kLocalUid, {0, 3, 0});
    auto [theirs, theirCopy] = AddPlayer(kOtherUid, {4, 3, 0});
    NetworkUtil::Simulator network(7);
    network.SetLatency(100);
    network.SetJitter(20);
    constexpr int32_t kServer = 0;
    guest.send = [&](ByteView packet) { network.SendPacket(kLocalUid, kServer, Received(kLocalUid, packet)); };
    host.send = [&](int32_t uid, ByteView packet) { network.SendPacket(kServer, uid, Received(0, packet)); };

    // Each walks at 4 m/s, one step at a time: this client's avatar here, the other player's on the server, as its
    // own client would have it played out there.
    constexpr float kSpeed = 4;
    bool walking = false;
    std::vector<float> onServer;
    Vector3 last;
    const Subscription step = FrameLoop::On(Phase::FixedStep).Connect([&] {
        for (Node* node : {myCopy.GetGameObject(), theirs.GetGameObject()}) {
            if (walking) node->SetPosition(node->Position() + Vector3{0, 0, kSpeed / PhysicsFrameRate});
        }
        const Vector3 now = mine.GetGameObject()->Position();
        onServer.push_back(Planar(now - last) * PhysicsFrameRate);
        last = now;
        network.AdvanceTime(Clock::Time());
        while (std::optional<NetworkUtil::Simulator::PacketEntry> packet = network.ReceivePacket()) {
            if (packet->to == kServer) {
                host.OnProcessPacketsFromConnectedClientForCaching(packet->from, packet->packetData);
            } else {
                guest.OnProcessPacketsFromServerForCaching(packet->packetData);
            }
        }
    });
    Enter();
    // A client's frames do not keep time with the steps, nor with each other: each moves the avatar by what it lasts.
    constexpr double kFrames[] = {1.0 / 25, 1.0 / 60};
    std::vector<float> onClient;
    Vector3 seen = theirCopy.GetGameObject()->Position();
    last = mine.GetGameObject()->Position();
    onServer.clear();
    double time = 0;
    for (int frame = 0; time < 4; ++frame) {
        const double length = kFrames[frame % 2];
        walking = time < 3;
        test::StepFrames(1, length);
        time += length;
        const Vector3 now = theirCopy.GetGameObject()->Position();
        onClient.push_back(Planar(now - seen) / static_cast<float>(length));
        seen = now;
    }

    for (const auto& [where, speeds] : {std::pair{"server", &onServer}, std::pair{"client", &onClient}}) {
        const auto underWay = [](float speed) { return speed > 1; };
        const auto first = std::ranges::find_if(*speeds, underWay);
        const auto end = std::ranges::find_if(*speeds | std::views::reverse, underWay).base();
        ASSERT_GT(end - first, 100) << where;
        // Poses of the start and of the stop are interpolated with those of a standstill.
        constexpr int kPoseInterval = AvatarsSyncFrameRateCap * 2;
        for (auto speed = first + kPoseInterval; speed < end - kPoseInterval; ++speed) {
            ASSERT_NEAR(*speed, kSpeed, 0.2f)
                << where << " at " << speed - speeds->begin() << testing::PrintToString(*speeds);
        }
    }
}

TEST_F(PhysicsWorlds, APacketFarFromThePlayoutRestartsItAndIsCounted) {
    Enter();
    host.send = [](int32_t, ByteView) {};
    ConnectionData& link = *guest.Context().GetClientConnectionData();
    const auto take = [&](uint32_t frame, uint16_t sequence) {
        guest.OnProcessPacketsFromServerForCaching(Received(0, StatePacket(frame, sequence, 0, {})));
        guest.OnPhysicsStep();
    };
    take(1000, 499);
    const int64_t restarts = guest.numDiffRemoteFrameTimes;
    const uint32_t far = 1100;
    take(far, 500);
    EXPECT_EQ(guest.numDiffRemoteFrameTimes, restarts + 1) << "fallen behind";
    EXPECT_EQ(link.remoteFrameNumber, far - NumJitterBufferFrames + 1);

    // An older packet than the frame being played restarts the playout at it.
    take(far - 10, 501);
    EXPECT_EQ(guest.numDiffRemoteFrameTimes, restarts + 2) << "passed the newest";
    EXPECT_EQ(guest.lastDiffRemoteFrame, 5);
    EXPECT_EQ(link.remoteFrameNumber, far - 10 + 1);

    // Within the window, nothing restarts.
    take(far - 7, 502);
    EXPECT_EQ(guest.numDiffRemoteFrameTimes, restarts + 2);
}

TEST_F(PhysicsWorlds, TheHostClosesOnlyTheSlotsOfSilentClientsWhenAskedTo) {
    Enter();
    host.OnFrame(static_cast<float>(PySyncDistributedWorker::ConnectionTimeout + 1));
    host.OnProcessPacketsFromConnectedClientForCaching(kLocalUid, Received(kLocalUid, StatePacket(3, 0, 0, {})));
    host.OnPhysicsStep();
    EXPECT_EQ(host.StateOf(kOtherUid), PySyncDistributedWorkerHost::ClientState::Connected) << "the step never asks";

    host.CheckForTimeouts();
    EXPECT_EQ(host.StateOf(kLocalUid), PySyncDistributedWorkerHost::ClientState::Connected);
    EXPECT_EQ(host.StateOf(kOtherUid), PySyncDistributedWorkerHost::ClientState::Disconnected);
    EXPECT_FALSE(host.ReadyToShutdown());
}

TEST_F(PhysicsWorlds, AGuestThatNeverConnectedWaitsToRetryAndOneThatDidStaysDisconnected) {
    test::ConsoleCapture log;
    LogService::EnableLog = true;
    guest.RetryUntilConnectedToServer();
    LogService::EnableLog = false;
    EXPECT_EQ(guest.State(), PySyncDistributedWorkerGuest::GuestState::WaitingForRetry);
    EXPECT_THAT(log.Text(), testing::HasSubstr("Retrying in 0 seconds..."));
    EXPECT_FALSE(guest.SuccessfullyConnected());

    guest.OnPlayerEnterRoom(kLocalUid);
    Enter();
    EXPECT_TRUE(guest.SuccessfullyConnected());
    guest.RetryUntilConnectedToServer();
    EXPECT_EQ(guest.State(), PySyncDistributedWorkerGuest::GuestState::Disconnected);
    EXPECT_FALSE(guest.Context().IsActive());
}

}  // namespace
}  // namespace qv
