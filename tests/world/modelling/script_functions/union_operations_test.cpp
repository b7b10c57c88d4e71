/*
 * Spawns parts in a server world, runs short scripts that unite them or cut one out of another,
 * and checks the results from both sides: what the script prints, and what the union found in the
 * entity table holds. The script's text gets its operands as GUIDs, so parts are spawned first and
 * the new union is looked up afterwards. Process-wide settings such as the debug mode and the
 * triangle bound decide whether an operation is carried out at once, recorded for later or
 * refused. The last tests move to the client side, where a union is made again from its recorded
 * operation alone.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/object_model/entity_manager.h"
#include "fixtures/avatar/avatar_test.h"
#include "resources/store/game_resource_manager.h"
#include "support/frames.h"
#include "world/modelling/model_merge.h"
#include "world/modelling/modelling_module.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_operation.h"
#include "world/parts/part.h"

namespace qv {
namespace {

class UnionOperationsTest : public test::AvatarTest {
protected:
    UnionOperationsTest() { ModellingModule().classes(); }
    // The store is reached through static calls and outlives the fixture's world, so it is emptied
    // here or one test's meshes would be found by the next.
    ~UnionOperationsTest() override { UnionMeshService::Clear(); }

    // Blocks are anchored unless the caller says otherwise, so they stay where they are put while
    // frames are stepped; only the dropped ball below asks to move.
    static QVPart& AddBlock(Vector3 position, Vector3 size, MeshTypes shape = MeshTypes::Cube, int32_t owner = 1,
                            bool anchored = true) {
        auto& part = Spawn<QVPart>(Workspace(owner));
        part.Mesh.UseType.Set(shape);
        part.PhysicsProperty.Anchored.Set(anchored);
        part.Transform.SetPosition(position);
        part.Transform.SetSize(size);
        return part;
    }

    // Only the prefix goes through the formatter. The code is appended after it, so its braces
    // need no escaping, and as the prefix holds no line break, the line numbers in script errors
    // count from the first line of the code.
    std::string Server(const std::string& code, int32_t a, int32_t b = 0) {
        return RunOnServer(fmt::format("local h, a, b = ScriptApiHelper, {}, {} ", a, b) + code);
    }

    // Returns the first union met in the owner's table, or null when there is none. That is
    // unambiguous only while a test keeps a single union per owner.
    static QVUnionOperation* UnionOf(int32_t owner) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(owner))
            if (auto* made = entity->As<QVUnionOperation>()) return made;
        return nullptr;
    }
};

TEST_F(UnionOperationsTest, AScriptCutsAHoleThroughASlabThatARayThenPassesThrough) {
    QVPart& slab = AddBlock({}, {4, 0.5f, 4});
    QVPart& cutter = AddBlock({}, {1, 2, 1});
    // The slab is passed as b and the cutter as a, so a is cut out of b. Uniting an empty list
    // makes nothing and answers -1, the same value that would mark a failed cut.
    EXPECT_EQ(Server("print(h.QVMesh_NegateOperationForLua(b, { a }, 1) ~= -1, h.QVMesh_UnionOperationForLua({}, 1))",
                     cutter.GetGuid(), slab.GetGuid()),
              "true\t-1");
    QVUnionOperation* holed = UnionOf(SERVER_OWNER);
    ASSERT_NE(holed, nullptr);
    // The cutter is positive again, and the sources are left to the script.
    EXPECT_FALSE(cutter.UnionMeshNegate->Enable());
    // Slab and cutter still stand where the union is, and either would stop the rays. They are
    // destroyed, and a frame is stepped before the rays are cast.
    slab.Destroy();
    cutter.Destroy();
    test::StepFrames();
    // The cutter spans -0.5 to 0.5 in x and the slab -2 to 2. The ray at x = 0 therefore goes down
    // the hole and meets nothing, while the one at x = 1.5 must hit the union itself.
    EXPECT_EQ(Server(R"(
        local down = Vector3(0, -1, 0)
        print(h.QVWorkSpace_FindPartOnRay(1, Ray(Vector3(0, 5, 0), down), nil, -1),
              h.QVWorkSpace_FindPartOnRay(1, Ray(Vector3(1.5, 5, 0), down), nil, -1) == a))",
                     holed->GetGuid()),
              "-1\ttrue");
}

TEST_F(UnionOperationsTest, AUnionPastTheModellersBoundIsRefusedAtTheScriptsLine) {
    // Five cubes in a row, each over the next: of 12 triangles each, uniting them meets 12 * 12 * (1 + 2 + 3 + 4)
    // pairs of triangles at least.
    std::vector<int32_t> guids;
    for (int k = 0; k < 5; ++k) guids.push_back(AddBlock({0.5f * static_cast<float>(k), 0, 0}, {1, 1, 1}).GetGuid());
    const std::string parts = fmt::format("{{ {} }}", fmt::join(guids, ", "));
    const uint64_t usual = ModelMerge::UnionSettings().maxTrianglePairs;
    // The five cubes need at least 12 * 12 * 10 = 1440 pairs, which is over this bound. The union
    // is thus refused on its estimate, and the same parts pass further down once the usual bound
    // is back.
    ModelMerge::UnionSettings().maxTrianglePairs = 1000;
    EXPECT_EQ(
        Server("print(pcall(function() local made = h.QVMesh_UnionOperationForLua(" + parts + ", 1) return made end))",
               0),
        "false\tWorkSpace.Test.lua:1: the union is too large: its parts would meet more than 1000 pairs of "
        "triangles");
    EXPECT_EQ(UnionOf(SERVER_OWNER), nullptr) << "refused before anything is made";
    // A failed EXPECT does not leave the test, so the checks above cannot keep this line from
    // restoring the bound that later unions share.
    ModelMerge::UnionSettings().maxTrianglePairs = usual;
    EXPECT_EQ(Server("print(h.QVMesh_UnionOperationForLua(" + parts + ", 1) ~= -1)", 0), "true");
    EXPECT_NE(UnionOf(SERVER_OWNER), nullptr);
}

TEST_F(UnionOperationsTest, ACutThatLeavesNothingFailsCleanlyAndGivesTheCuttersBackAsTheyWere) {
    // The first cutter swallows the block, so the second has nothing left to cut.
    QVPart& block = AddBlock({}, {1, 1, 1});
    QVPart& swallower = AddBlock({}, {3, 3, 3});
    QVPart& nibbler = AddBlock({0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    swallower.SetName("Swallower");
    swallower.Material.Color.Set({0.1f, 0.2f, 0.3f});
    swallower.Material.Transparency.Set(0.5f);
    const auto cut = fmt::format("print(h.QVMesh_NegateOperationForLua(a, {{ {}, {} }}, 1))", swallower.GetGuid(),
                                 nibbler.GetGuid());
    // Run after both ways of cutting, since each has to hand the cutters back with negation off,
    // their part class, and the name, colour and transparency set above.
    const auto expectRestored = [&] {
        for (QVPart* cutter : {&swallower, &nibbler}) {
            EXPECT_FALSE(cutter->UnionMeshNegate->Enable());
            EXPECT_EQ(cutter->Info.ClassNameIndex(), QVPartIndex);
        }
        EXPECT_EQ(swallower.Name(), "Swallower");
        EXPECT_EQ(swallower.Material.Color(), Vector3(0.1f, 0.2f, 0.3f));
        EXPECT_FLOAT_EQ(swallower.Material.Transparency(), 0.5f);
    };

    // Merged at once, the cut is refused and makes no union.
    EXPECT_EQ(Server(cut, block.GetGuid()), "-1");
    expectRestored();
    EXPECT_EQ(UnionOf(SERVER_OWNER), nullptr);

    // A room server's union carries the operation out as it wakes; the failure leaves it whole, without a mesh.
    QVAppService::sharedInstance().IsDebugMode = false;
    // The same script now answers with a GUID instead of -1: the union exists as soon as the
    // operation is recorded, before it is known that the cut leaves nothing.
    const std::string made = Server(cut, block.GetGuid());
    QVUnionOperation* recorded = UnionOf(SERVER_OWNER);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(made, std::to_string(recorded->GetGuid()));
    EXPECT_FALSE(recorded->UnionMesh.Guid().empty());
    EXPECT_FALSE(UnionMeshService::GetUnionMesh(recorded->UnionMesh.Guid()));
    expectRestored();
}

TEST_F(UnionOperationsTest, ARoomServerAndItsClientMakeTheSameArchAndABallLandsAlikeInBoth) {
    QVAppService::sharedInstance().IsDebugMode = false;
    AddFloor(SERVER_OWNER);
    QVPart& block = AddBlock({0, 1, 0}, {4, 2, 1});
    QVPart& rod = AddBlock({0, 0, 0}, {1.6f, 2, 1.6f}, MeshTypes::Cylinder);
    // Turned this way the rod's axis runs along z, and its centre lies on the block's underside.
    // Of its circle of radius 0.8 only the upper half is inside the block, so the cut takes pi *
    // 0.64 / 2, about 1.005, from the volume of 8.
    rod.Transform.SetRotation(Quaternion::Euler({90, 0, 0}));
    EXPECT_EQ(Server("print(h.QVMesh_NegateOperationForLua(b, { a }, 1) ~= -1)", rod.GetGuid(), block.GetGuid()),
              "true");
    QVUnionOperation* arch = UnionOf(SERVER_OWNER);
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->UnionMesh.SyncUnionMeshOperation().UnionMeshOperationType,
              SyncUnionMeshOperationType::NegateOperation);
    // The server has the arch itself, not a stand-in cube.
    EXPECT_NEAR(arch->Volumes, 8 - kPi * 0.64 / 2, 0.03);
    // Kept as a copy, because the store is cleared before the client makes its own mesh to compare
    // with this one.
    const std::optional<std::string> serverMesh = UnionMeshService::GetUnionMesh(arch->UnionMesh.Guid());
    ASSERT_TRUE(serverMesh);
    arch->Transform.SetPosition({0, 1, 0});
    // The script leaves the sources in place. The block fills y from 0 to 2, so the ball would
    // start inside it and not in the opening of the arch.
    for (QVPart* source : {&block, &rod}) source->PhysicsProperty.CanCollide.Set(false);

    // Drops an unanchored ball of diameter 0.3 from inside the opening, lets it settle for 96
    // frames and returns where it rests. The ball is destroyed so that the next drop meets the
    // same scene.
    const auto dropBall = [](int32_t owner) {
        QVPart& ball = AddBlock({0, 0.5f, 0}, Vector3::One() * 0.3f, MeshTypes::Sphere, owner, false);
        // A client simulates only what it has been given; here it is given the ball.
        if (owner == CLIENT_OWNER) ball.EnableDynamic();
        test::StepFrames(96);
        const Vector3 landed = ball.Transform.WorldPosition();
        ball.Destroy();
        return landed;
    };
    const Vector3 onServer = dropBall(SERVER_OWNER);
    // Resting on the floor at y = 0, the ball's centre is at its radius, 0.15. A collider that
    // filled the opening would not let it come down there.
    EXPECT_NEAR(onServer.y, 0.15f, 0.02f);

    // A client of the room, in a process of its own: it knows only what replication brings.
    QVEntity& blockCopy = Replicated(block);
    QVEntity& rodCopy = Replicated(rod);
    auto& archCopy = Replicated(*arch);
    // The copies were taken above, while the arch still existed. With the arch, the mesh store and
    // the resource cache gone, the client cannot pick up the server's mesh and has to make it.
    arch->Destroy();
    UnionMeshService::Clear();
    GameResourceManager::Instance().ClearCache();
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = false;
    // The arch is last in the list, so the two parts its recorded cut was made from are in the
    // world before it wakes.
    for (QVEntity* copy : {&blockCopy, &rodCopy, static_cast<QVEntity*>(&archCopy)})
        copy->SetParent(&Workspace(CLIENT_OWNER));

    // The two texts are compared whole, so both sides must arrive at exactly the same mesh, not
    // merely a similar one.
    EXPECT_EQ(UnionMeshService::GetUnionMesh(archCopy.UnionMesh.Guid()), serverMesh);
    EXPECT_THAT(dropBall(CLIENT_OWNER), test::IsWithin(0.01f, onServer));
}

/// Scripts see the recorded operation field by field. Only a value that code hands over, as a tween does, changes one:
/// the record goes whole through its setter, so it is marked and sent like any other change.
TEST_F(UnionOperationsTest, AScriptReadsTheRecordedOperationFieldByFieldAndOnlyHandedValuesReplaceIt) {
    auto& made = Spawn<QVUnionOperation>(Workspace());
    made.SetName("U");
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int. It checks that a GUID at the very end of the range reaches the script unchanged.
    made.UnionMesh.SyncUnionMeshOperation.Set(
        {SyncUnionMeshOperationType::NegateOperation, std::vector<int32_t>{7, -2147483647 - 1}, 5});
    const std::string read =
        "local o = h.GetPropertyFromLua(a, 20, 6001) "
        "print(h.GetPropertyFromLua(a, 20, 6000), o.Count, o[0], o[1], h.GetPropertyFromLua(a, "
        "20, 6002))";
    // Created after the set-up above, so that the log starts with the script's writes and not with
    // the values they try to replace.
    test::HookLog hooks;

    EXPECT_EQ(Server(read, made.GetGuid()), "1\t2\t7\t-2147483648\t5");
    // The setters answer with the values they were given, 2 and 9, although nothing is stored: the
    // list still counts two afterwards. Of the two lists, { 'x' } is the one that is not made of
    // whole numbers.
    EXPECT_EQ(Server(R"(
        print(h.SetPropertyFromLua(a, 20, 6000, 2), h.SetPropertyFromLua(a, 20, 6002, 9))
        h.SetPropertyFromLua(a, 20, 6001, { 1 })
        h.SetPropertyFromLua(a, 20, 6001, { 'x' })
        local object = script.Parent.U
        print(object.Guids.Count, pcall(function() object.TargetGuid = 3 end))
    )",
                     made.GetGuid()),
              "2\t9|2\tfalse\tWorkSpace.Test.lua:6: UnionOperation.TargetGuid is read-only");
    EXPECT_THAT(log.Text(), testing::HasSubstr("Guids takes a list of whole numbers"));
    EXPECT_EQ(Server(read, made.GetGuid()), "1\t2\t7\t-2147483648\t5") << "a script's own writes are dropped";
    EXPECT_THAT(hooks.Take("property U 20"), testing::IsEmpty());

    // Handed over from code, each value replaces one field and leaves the others: the target stays
    // 5 throughout. The two writes give two notices of the same property, 20.5, because each sends
    // the whole record.
    made.SetValueForLua(UnionMeshComponentIndex, 6001, IntListValue(std::vector<int32_t>{3}));
    made.SetValueForLua(UnionMeshComponentIndex, 6000, int32_t{2});
    EXPECT_EQ(made.UnionMesh.SyncUnionMeshOperation(),
              (SyncUnionMeshOperation{SyncUnionMeshOperationType::UnionOperation, std::vector<int32_t>{3}, 5}));
    EXPECT_THAT(hooks.Take("property U 20"), testing::ElementsAre("property U 20.5", "property U 20.5"));
    // A list that was not made reads as nil, unlike a list of no elements, which would still be an
    // object with a Count.
    made.SetValueForLua(UnionMeshComponentIndex, 6001, IntListValue());
    EXPECT_EQ(Server("print(h.GetPropertyFromLua(a, 20, 6001))", made.GetGuid()), "nil") << "a list that is missing";
}

/// A client carries out the operation that a union records. A type that no operation has, as a value handed over may
/// leave, makes nothing, where a cut would make the holed slab.
TEST_F(UnionOperationsTest, AClientCarriesOutARecordedCutAndNothingForATypeThatNoOperationHas) {
    RunAs(ApplicationType::Client);
    QVAppService::sharedInstance().IsLocalMode = false;
    for (const auto type : {SyncUnionMeshOperationType::NegateOperation, SyncUnionMeshOperationType{3}}) {
        QVPart& slab = AddBlock({}, {4, 0.5f, 4}, MeshTypes::Cube, CLIENT_OWNER);
        QVPart& cutter = AddBlock({}, {1, 2, 1}, MeshTypes::Cube, CLIENT_OWNER);
        auto& made = Spawn<QVUnionOperation>(Workspace(CLIENT_OWNER));
        // Read before the operation is set, so that the unknown type can be shown to leave the
        // volume exactly as it was.
        const float unmade = made.Volumes;
        // On a client, setting the record is enough to carry it out, as the volume is checked
        // straight afterwards. The slab holds 4 * 0.5 * 4 = 8 and the cutter takes 1 * 0.5 * 1 out
        // of it, which leaves 7.5.
        made.UnionMesh.SyncUnionMeshOperation.Set({type, std::vector<int32_t>{cutter.GetGuid()}, slab.GetGuid()});
        EXPECT_NEAR(made.Volumes, type == SyncUnionMeshOperationType::NegateOperation ? 7.5f : unmade, 0.01)
            << static_cast<int32_t>(type);
    }
}

}  // namespace
}  // namespace qv
