/*
 * Puts a room server and a client in one process, changes welds and parts on the server, and
 * checks after each change that both worlds hold the same assemblies. Handlers connected in SetUp
 * step both worlds and drive the client whenever frames run. View turns one world into text, and
 * ExpectAgreement runs frames until the two texts match. The checks after it look at the server's
 * world alone, which is enough once the client is known to agree.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/game_services.h"
#include "joints_test.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/room_test.h"
#include "online/sync/server/physic_network_service.h"
#include "world/parts/part.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

using test::AssemblyOf;
using test::StepUntil;
using test::WeldParts;
using State = ClientNetworkService::ConnectedState;

/// A room server and the real client service in one process; both worlds take their fixed steps as the program does.
/// Membership of assemblies is never sent, so whatever the client's parts agree on, its own weld steps worked out.
class RoomWelds : public test::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        test::PrepareJoints();
        FinishLoading();
        subscriptions.push_back(FrameLoop::On(Phase::FixedStep).Connect([] {
            // In each fixed step the server's world goes first, then the client's.
            for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) QVGameUpdateService::FixedUpdate(owner);
        }));
        subscriptions.push_back(FrameLoop::On(Phase::Update).Connect([] { Client().Update(); }));
        subscriptions.push_back(FrameLoop::On(Phase::LateUpdate).Connect(QVGameUpdateService::LateUpdateRigidbody));
    }

    static ClientNetworkService& Client() { return ClientNetworkService::Singleton(); }

    void Enter() {
        QVAppService::sharedInstance().IsDebugMode = false;
        Client().ServerPort = PhysicNetworkService::Singleton().ServerPort;
        Client().RoomId = roomId;
        Client().PlayerGuid = Client().matchInfo.account = "bob";
        Client().matchInfo.sign = Seat("bob").sign;
        AppConst().Token = Seat("bob").token;
        Client().ConnectEnd = false;
        Client().LoadLoadRemoteSceneEnd = true;
        // Called last, when the port, room, player and token above are in place.
        Client().Initialize();
    }

    /// Gives up the seat too: entering again takes a new match.
    void Leave() {
        Client().OnLeaveRoom();
        // A failed ASSERT_TRUE returns from this helper only; the test body goes on after it.
        ASSERT_TRUE(StepUntil([] { return Client().NetworkState() == State::Closed; }));
        test::StepFrames(3);
        tickets.clear();
    }

    // Parts are recorded in the order they are made, so the i-th call is index i in `parts` and
    // the i-th number in View. They are anchored, so falling plays no role in what the welds do.
    QVPart& AddPart(float x) {
        auto& part = Spawn<QVPart>(Workspace());
        part.Transform.SetPosition({x, 5, 0});
        part.PhysicsProperty.Anchored.Set(true);
        parts.push_back(part.GetGuid());
        return part;
    }
    // The lookup's result is dereferenced at once, so the part must exist in that world. View does
    // its own lookup because it also meets parts that are gone.
    static QVPart& Part(int32_t guid, int32_t owner = SERVER_OWNER) {
        return *QVEntityManager::GetQVEntityByGuid<QVPart>(guid, owner);
    }

    /// Each part's assembly, by GUID (0 for none, -1 for a part that the world lacks), then every assembly there.
    std::string View(int32_t owner) const {
        std::vector<int32_t> assemblyOfPart;
        for (const int32_t guid : parts) {
            const auto* part = QVEntityManager::GetQVEntityByGuid<QVPart>(guid, owner);
            const QVSplitParent* assembly = part ? AssemblyOf(*part) : nullptr;
            assemblyOfPart.push_back(!part ? -1 : assembly ? assembly->GetGuid() : 0);
        }
        // Listing the assemblies themselves also shows one that is left without parts, which the
        // list by part cannot.
        std::vector<int32_t> assemblies;
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(owner)) {
            if (dynamic_cast<const QVSplitParent*>(entity)) assemblies.push_back(guid);
        }
        // Sorted so that the text does not depend on the order in which each world lists its
        // entities.
        std::ranges::sort(assemblies);
        return fmt::format("{} in {}", assemblyOfPart, assemblies);
    }

    /// Waits until the client agrees with the server, and stays so a while.
    void ExpectAgreement(std::string_view step) {
        const bool agreed = StepUntil([&] { return View(CLIENT_OWNER) == View(SERVER_OWNER); }, 5);
        // A match can be a passing one while changes are still arriving, so the views are compared
        // again after ten more frames. This second check also prints both texts when they differ.
        test::StepFrames(10);
        EXPECT_TRUE(agreed) << step;
        EXPECT_EQ(View(CLIENT_OWNER), View(SERVER_OWNER)) << step;
    }

    int32_t AssemblyGuid(size_t part) const {
        const QVSplitParent* assembly = AssemblyOf(Part(parts[part]));
        return assembly ? assembly->GetGuid() : 0;
    }

    // GUIDs rather than pointers: one GUID finds the part in either world, and it can still be
    // looked up after the part is destroyed.
    std::vector<int32_t> parts;
};

TEST_F(RoomWelds, AClientThatWatchesAndALateJoinerReachTheServersAssemblies) {
    for (int i = 0; i < 7; ++i) AddPart(static_cast<float>(i));
    QVSplitJoint* chain[3];
    for (int i = 0; i < 3; ++i) chain[i] = &WeldParts(Part(parts[i]), Part(parts[i + 1]), 101 + i);
    WeldParts(Part(parts[4]), Part(parts[5]), 105);
    test::StepFrames(3);
    // The welds made 0-1-2-3 one group and 4-5 another, with part 6 free. Without weld 1-2 the
    // first group falls into 0-1 under 101 and 2-3 under 103, the home of its remaining weld.
    chain[1]->Destroy();
    test::StepFrames(3);
    ASSERT_EQ(View(SERVER_OWNER), "[101, 101, 103, 103, 105, 105, 0] in [101, 103, 105]");

    // The client enters after the split, so it has to arrive at 103 from the welds as they now
    // stand, without having seen the weld that went.
    Enter();
    ExpectAgreement("on entering");

    QVSplitJoint& bridge = WeldParts(Part(parts[3]), Part(parts[4]), 104);
    ExpectAgreement("after a weld joins two assemblies");
    EXPECT_EQ(AssemblyGuid(2), AssemblyGuid(5));

    // Weld 2-3 goes, which leaves part 2 alone while the bridge and weld 105 still hold 3-4-5.
    chain[2]->Destroy();
    ExpectAgreement("after a split");
    EXPECT_NE(AssemblyGuid(2), AssemblyGuid(3));

    // The weld keeps its target, part 1, so its new parent makes it 6-1 and part 0 is left free.
    chain[0]->SetParent(&Part(parts[6]));
    ExpectAgreement("after a weld moves to another parent");
    EXPECT_EQ(AssemblyGuid(1), AssemblyGuid(6));
    EXPECT_EQ(AssemblyGuid(0), 0);

    // The bridge hangs on part 3 and now aims at 2 instead of 4, so 2-3 form a group and 4-5 stay
    // together by weld 105.
    bridge.joint.ConnectedTarget.Set(parts[2]);
    ExpectAgreement("after a weld aims at another part");
    EXPECT_EQ(AssemblyGuid(2), AssemblyGuid(3));
    EXPECT_NE(AssemblyGuid(3), AssemblyGuid(4));

    Part(parts[5]).Destroy();
    ExpectAgreement("after a welded part goes");

    Leave();
    // Made while the client is away: with the welds already there, the groups become 0-2-3 and
    // 1-6-4.
    WeldParts(Part(parts[0]), Part(parts[2]));
    WeldParts(Part(parts[4]), Part(parts[6]), 106);
    test::StepFrames(3);
    Enter();
    ExpectAgreement("for a late joiner");
    EXPECT_EQ(AssemblyGuid(0), AssemblyGuid(3));
    EXPECT_EQ(AssemblyGuid(1), AssemblyGuid(4));

    // Part 2 is the only link between 0 and 3, so its going parts them.
    Part(parts[2]).Destroy();
    ExpectAgreement("after a part in the middle goes, seen by the late joiner");
}

}  // namespace
}  // namespace qv
