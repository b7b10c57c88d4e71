/*
 * Drives the script functions that move, turn, scale and search for parts, mostly by running Lua
 * that is given the guids of cubes made in C++. Results are checked twice over: in the printed
 * text, where tabs part the values and bars the prints, and in the entities' own transforms
 * afterwards. Unknown guids are passed on purpose, since scripts get empty results from these
 * functions rather than errors. One test measures memory instead, and another carries the server's
 * messages to a client's copy.
 */
#include <gmock/gmock.h>
#include <malloc.h>

#include "core/object_model/map_budget.h"
#include "engine/base/chunk_memory.h"

#include "fixtures/avatar/avatar_test.h"
#include "fixtures/room/room_wire.h"
#include "world/parts/containers/model.h"
#include "world/parts/part.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {
namespace {

class TransformsTest : public test::AvatarTest {
protected:
    // Anchored unit cubes stay where they are put, so the expected figures follow from the
    // positions alone: a face is always 0.5 from the centre.
    static QVPart& AddCube(Vector3 position, int32_t owner = SERVER_OWNER) {
        auto& cube = Spawn<QVPart>(Workspace(owner));
        cube.PhysicsProperty.Anchored.Set(true);
        cube.Transform.SetPosition(position);
        cube.Transform.SetSize(Vector3::One());
        return cube;
    }

    // Puts the guids in front as the locals a and b. The script is appended after the formatting,
    // so the braces of its Lua tables need no escaping.
    std::string Server(const std::string& code, int32_t a, int32_t b = 0) {
        return RunOnServer(fmt::format("local h, a, b = ScriptApiHelper, {}, {} ", a, b) + code);
    }
};

/// What the process holds of the heap and of the chunks that nodes and colliders come from.
size_t HeapBytes() {
    // Adds the bytes in use in the allocator's arenas to those in blocks mapped on their own.
    // Chunks are left out when they come from the heap alone, as they would be counted twice.
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd + (ChunkMemory::kFromHeapAlone ? 0 : ChunkMemory::BytesHeld());
}

TEST_F(TransformsTest, TheMapsBudgetCountsThePartsThatAScriptMakesAtWhatTheyHold) {
    if (ChunkMemory::kFromHeapAlone) GTEST_SKIP() << "The sanitizers' heap is not the C library's to measure";
    // The first part of each world makes what all of them share, its mesh above all.
    constexpr std::string_view kMake =
        "for i = 1, {} do World.Create('Part', World.WorkSpace).WorldPosition = Vector3(3 * i, 0, 0) end";
    EXPECT_EQ(RunOnServer(fmt::format(fmt::runtime(kMake), 1)), "");
    EXPECT_EQ(RunOnClient(fmt::format(fmt::runtime(kMake), 1)), "");
    test::StepFrames(2);
    constexpr size_t kParts = 400;
    size_t most = 0;
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        SCOPED_TRACE(owner);
        const size_t heldBefore = MapBudget::Held(owner);
        const size_t before = HeapBytes();
        const std::string code = fmt::format(fmt::runtime(kMake), kParts);
        EXPECT_EQ(owner == SERVER_OWNER ? RunOnServer(code) : RunOnClient(code), "");
        test::StepFrames(2);
        // The growth is spread over 400 parts, so small allocations that have nothing to do with
        // them hardly change the figure.
        const size_t each = (HeapBytes() - before) / kParts;
        EXPECT_GE((MapBudget::Held(owner) - heldBefore) / kParts, each) << "a part holds more than it is counted at";
        most = std::max(most, each);
    }
    // The budget is held between two bounds: at least what a part holds in either world, and at
    // most twice the larger figure. If the heavier world held 10000 bytes a part, up to 20000
    // could be charged.
    EXPECT_LE(MapBudget::kPartBytes, 2 * most) << "a part is counted at far more than it holds";
}

// A position with a NaN in it is ignored, and so are moves relative to an unknown guid. After the
// turn by 90 degrees the part's own z axis points along world x, so Move by (0, 0, 1) takes it
// from x = 1 to x = 2.
TEST_F(TransformsTest, PositionsAndRotationsGoThroughTheWorldFrame) {
    QVPart& part = AddCube({});
    QVPart& other = AddCube({10, 0, 0});
    EXPECT_EQ(
        Server(R"(
        h.SetWorldPositon(a, Vector3(1, 2.5, -3), 1)
        h.SetWorldRotation(a, Vector3(-90, 0, 0), 1)
        print(h.GetWorldPositon(a, 1), h.GetWorldRotation(a, 1), h.GetWorldPositon(999, 1), h.GetWorldPositon(a, 2))
        h.SetWorldPositon(a, Vector3(0/0, 0, 0), 1)
        h.SetWorldRotation(a, Vector3(0, 90, 0), 1)
        h.Move(a, Vector3(0, 0, 1), 1)
        print(h.GetWorldPositon(a, 1))
        h.MoveAt(a, 999, Vector3(5, 5, 5), 1)
        print(h.GetWorldPositon(a, 1), h.ToWorldPosition(Vector3(1, 0, 0), 999, 1), h.Euler(0, 90, 0))
        h.RotateAt(b, a, Vector3(0, 180, 0), 1)
        print(h.GetWorldRotation(b, 1))
    )",
               part.GetGuid(), other.GetGuid()),
        "(1, 2.5, -3)\t(270, 0, 0)\t(0, 0, 0)\t(0, 0, 0)|(2, 2.5, -3)|(2, 2.5, -3)\t(1, 0, 0)\t0\t0.70710676908493"
        "\t0\t0.70710676908493|(0, 0, 0)");
    // RotateAt carries b around a, which stands at (2, 2.5, -3). The offset (8, -2.5, 3) turned by
    // 180 degrees about y is (-8, -2.5, -3), which ends at (-6, 0, -6); b's own rotation stays as
    // it was.
    EXPECT_THAT(other.Transform.WorldPosition(), test::IsAt(-6, 0, -6));
}

// The mesh reads and writes the reflectance of its parent a, so 0.5 set on the mesh shows on a
// while b keeps 0.75. The second round repeats the same accesses, where a component remembered
// from the wrong object would show. The 12 in the expected error counts the script's rows from the
// empty one that opens it.
TEST_F(TransformsTest, APropertyReachesEachObjectsOwnComponentAndASpecialMeshStillLendsItsPartsMaterial) {
    // The same names on objects of one class, and on a special mesh, which has no material of its own.
    EXPECT_EQ(RunOnServer(R"(
        local a, b = World.Create("Part", World.WorkSpace), World.Create("Part", World.WorkSpace)
        local mesh = World.Create("SpecialMesh", a)
        for round = 1, 2 do
            a.WorldPosition = Vector3(round, 2, 3)
            b.WorldPosition = Vector3(4, 5, round)
            a.Reflectance, b.Reflectance = 0.25, 0.75
            print(a.WorldPosition.x, b.WorldPosition.z, mesh.Reflectance, mesh.UseType)
            mesh.Reflectance = 0.5
            print(a.Reflectance, b.Reflectance)
        end
        print(pcall(function() return mesh.Reflectanse end))
    )"),
              "1\t1\t0.25\tCube|0.5\t0.75|2\t2\t0.25\tCube|0.5\t0.75|"
              "false\tWorkSpace.Test.lua:12: SpecialMesh.Reflectanse does not exist");
}

TEST_F(TransformsTest, EachClientRepeatsOnItsCopyWhatTheServerDidToAModel) {
    RegisterModelMessages();
    test::RoomWire wire;
    test::RoomWire::AddPlayer(1);
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& core = AddCube({});
    QVPart& side = AddCube({2, 0, 0});
    core.SetParent(&model);
    side.SetParent(&model);
    QVEntity& copy = Replicated(model);
    copy.SetParent(&Workspace(CLIENT_OWNER));
    Replicated(core).SetParent(&copy);
    auto& sideCopy = Replicated(side);
    sideCopy.SetParent(&copy);
    // Drops what the set-up sent, so that only the messages of the script below are looked at.
    wire.Take();

    Server(R"(
        h.QVModel_MoveTo(a, Vector3(0, 5, 0), 1)
        h.QVModel_RotationTo(a, Vector3(0, 90, 0), 1)
        h.QVModel_ScaleTo(a, Vector3(2, 2, 2), 1)
        TransformHelper.Server_SyncPosition(b, Vector3(9, 9, 9), false)
        TransformHelper.Server_SyncScale(b, Vector3(9, 9, 9)))",
           model.GetGuid(), side.GetGuid());
    std::vector<MsgType> kinds;
    for (const test::SentMessage& sent : wire.Take()) {
        // Keeps the three model messages, which relies on the rotation's value lying between those
        // of the move and the scale.
        if (sent.kind < MsgType::MsgTypeScMoveTo || sent.kind > MsgType::MsgTypeScScaleTo) continue;
        kinds.push_back(sent.kind);
        // The client's copy changes only through these bodies, so equal positions below prove that
        // the messages carry enough.
        test::RoomWire::RawToClient(sent.kind, sent.body);
    }
    EXPECT_THAT(
        kinds, testing::ElementsAre(MsgType::MsgTypeScMoveTo, MsgType::MsgTypeScRotationTo, MsgType::MsgTypeScScaleTo));
    // The side cube starts 2 along x from the core. The move lifts it to (2, 5, 0), the turn
    // brings it to (0, 5, -2) and the doubling to (0, 5, -4). The two sync calls with (9, 9, 9)
    // must leave no mark.
    EXPECT_THAT(side.Transform.WorldPosition(), test::IsAt(0, 5, -4));
    EXPECT_THAT(sideCopy.Transform.WorldPosition(), test::IsAt(0, 5, -4));
    EXPECT_THAT(sideCopy.Transform.GetDerivedLocalScale(Coordinate::World), test::IsAt(2, 2, 2));
}

TEST_F(TransformsTest, OnlyAModelsOwnDescendantBecomesItsCorePart) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& first = AddCube({});
    first.SetParent(&model);
    QVPart& nested = AddCube({0, 1, 0});
    nested.SetParent(&first);
    const QVPart& outside = AddCube({2, 0, 0});
    model.UploadedAssetId = "asset-7";
    // The model has taken its first part as its core by itself; the refusal below is measured
    // against that.
    ASSERT_EQ(model.CorePart.Subject(), first.GetGuid());
    constexpr std::string_view kAsk = R"(
        h.QVModel_SetCorePartForLua(a, {}, 1)
        print(h.QVModel_GetCorePartForLua(a, 1) == {}, h.QVModel_GetUploadAssetId(1, a), h.QVModel_GetExtentsSize(a, 1)))";
    // Fills in the guid to set and the one expected afterwards, then runs the script on the asked
    // entity, so a refused core shows as the old guid.
    const auto ask = [&](const QVEntity& asked, int32_t subject, int32_t expected) {
        return Server(fmt::format(fmt::runtime(kAsk), subject, expected), asked.GetGuid());
    };
    // Two unit cubes stacked at y = 0 and y = 1 give the extents (1, 2, 1). The outside cube is
    // refused, while the nested one counts although it is not a direct child.
    EXPECT_EQ(ask(model, outside.GetGuid(), first.GetGuid()), "true\tasset-7\t(1, 2, 1)");
    EXPECT_EQ(ask(model, nested.GetGuid(), nested.GetGuid()), "true\tasset-7\t(1, 2, 1)");
    // Anything but a model answers with nothing.
    EXPECT_EQ(ask(first, nested.GetGuid(), -1), "true\t\t(0, 0, 0)");
    Server("h.QVModel_TranslateBy(a, Vector3(0, 3, 0), 1) h.QVModel_TranslateBy(b, Vector3(0, 3, 0), 1)",
           model.GetGuid(), outside.GetGuid());
    EXPECT_THAT(first.Transform.WorldPosition(), test::IsAt(0, 3, 0));
    EXPECT_THAT(outside.Transform.WorldPosition(), test::IsAt(2, 0, 0));
}

TEST_F(TransformsTest, LookAtPointsTheChosenFaceAndLerpDoesNotMove) {
    QVPart& part = AddCube({});
    QVPart& other = AddCube({10, 0, 0});
    // Face 4 is the part's upper side: looking from (1, 1, 1) to (1, 1, 9) turns its up axis to
    // +z.
    Server("h.LookAt(a, 4, Vector3(1, 1, 1), Vector3(1, 1, 9), 1)", part.GetGuid());
    EXPECT_THAT(part.Transform.WorldPosition(), test::IsAt(1, 1, 1));
    EXPECT_THAT(part.Transform.WorldRotation() * Vector3::Up(), test::IsAt(0, 0, 1));

    // Halfway between (1, 1, 1) and (10, 0, 0) is (5.5, 0.5, 0.5). A factor of 5000 gives the same
    // x as 4096, and an unknown guid gives nil.
    EXPECT_EQ(Server(R"(
        local near, far = h.Lerp(a, b, 4096, 1), h.Lerp(a, b, 5000, 1)
        print(near[0] == far[0], h.Lerp(a, b, 0.5, 1)[0], h.Lerp(a, 999, 0.5, 1)))",
                     part.GetGuid(), other.GetGuid()),
              "true\t(5.5, 0.5, 0.5)\tnil");
    EXPECT_THAT(part.Transform.WorldPosition(), test::IsAt(1, 1, 1));
}

// The cubes' near faces are at z = 4.5 and 9.5, so with the first ignored a reach of 8 finds
// nothing and answers -1 with zero vectors. The region's corners may come in either order, and an
// empty region gives nil, not an empty list.
TEST_F(TransformsTest, ARayFindsTheNearestCubeThatItDoesNotIgnore) {
    const QVPart& first = AddCube({0, 0, 5});
    const QVPart& second = AddCube({0, 0, 10});
    test::StepFrames();
    EXPECT_EQ(Server(R"(
        local ray = Ray(Vector3(0, 0, 0), Vector3(0, 0, 1))
        local _, point, normal = h.QVWorkSpace_FindPartOnRay(1, ray, {}, -1)
        print(h.QVWorkSpace_FindPartOnRay(1, ray, nil, -1) == a, point, normal == Vector3(0, 0, -1))
        local guid, point = h.QVWorkSpace_FindPartOnRay(1, ray, { a }, -1)
        print(guid == b, point, h.QVWorkSpace_FindPartOnRay(1, ray, { a }, 8))
        print(h.QVWorkSpace_FindPartOnRayInWhiteList(1, ray, nil, -1), h.QVWorkSpace_FindPartOnRayInWhiteList(1, ray, { b }, -1) == b)
        print(h.PhysicsHelper_RaycastAllEntitys(ray, 1).Count, h.PhysicsHelper_RaycastAllEntitysByDistance(ray, 8, 1).Count,
              h.PhysicsHelper_RaycastAllObscuring(ray, 0, 1).Count)
        print(h.QVWorkSpace_FindPartInRegion(1, Vector3(1, 1, 11), Vector3(-1, -1, 8)).Count,
              h.QVWorkSpace_FindPartInRegion(1, Vector3(50, 50, 50), Vector3(51, 51, 51))))",
                     first.GetGuid(), second.GetGuid()),
              "true\t(0, 0, 4.5)\ttrue|true\t(0, 0, 9.5)\t-1\t(0, 0, 0)\t(0, 0, 0)|-1\ttrue|"
              "2\t1\t0|1\tnil");
}

// The list is sorted in place. A count of 2 orders just the first two of 14.5, 9.5 and 4.5, a
// count of 0 orders the whole list, and one beyond its length is an error.
TEST_F(TransformsTest, RayHitsAreSortedInTheirOwnListAsFarAsTheCountSays) {
    // Added out of order, so that the order of creation cannot pass for the order of distance.
    AddCube({0, 0, 15});
    AddCube({0, 0, 5});
    AddCube({0, 0, 10});
    test::StepFrames();
    EXPECT_EQ(RunOnServer(R"(
        local h = ScriptApiHelper
        local hits = PhysicsHelper.RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 1)
        print(rawequal(h.SortRayCastHits(hits), hits), hits[0].Distance, hits[1].Distance, hits[2].Distance)
        local t = { hits[2], hits[1], hits[0] }
        h.SortRayCastHits(t, 2)
        print(t[1].Distance, t[2].Distance, t[3].Distance, (pcall(h.SortRayCastHits, t, 4)))
        h.SortRayCastHits(t, 0)
        print(t[1].Distance, t[3].Distance, select(2, pcall(h.SortRayCastHits)))
        print(select(2, pcall(h.SortRayCastHits, { t[1], 5 })))
    )"),
              "true\t4.5\t9.5\t14.5|9.5\t14.5\t4.5\tfalse|"
              "4.5\t14.5\tinvalid arguments to method: ScriptApiHelper.SortRayCastHits|"
              "SortRayCastHits: item 1 is no PhysicsRaycastHit");
}

TEST_F(TransformsTest, ACubeIsTriggeredByWhatOverlapsItsUnturnedBox) {
    QVPart& cube = AddCube({});
    const QVPart& near = AddCube({0.9f, 0, 0});
    // This cube starts at z = 0.65. The turned cube's corner would reach about 0.71 and touch it,
    // but the unturned box ends at 0.5, so only the near one is found.
    AddCube({0, 0, 1.15f});
    cube.Transform.SetRotation(Quaternion::Euler(0, 45, 0));
    test::StepFrames();
    EXPECT_EQ(Server(R"(
        local found = h.GetTriggeringPart(a, 1)
        print(found.Count, found[0] == b, h.GetTriggeringPart(999, 1)))",
                     cube.GetGuid(), near.GetGuid()),
              "1\ttrue\tnil");
}

}  // namespace
}  // namespace qv
