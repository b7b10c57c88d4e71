/*
 * These tests weld parts together and check the assembly, a QVSplitParent with one compound body,
 * that their members end up in. Most of them make or destroy welds, run FixedStep for the world
 * concerned, and then ask AssemblyOf where each part went. Between them they follow an assembly
 * through building, splitting, copying, queued rebuilding and its end when no members are left.
 * Server and client worlds are told apart by owner, and the tests that use both keep one result
 * for each at index owner - 1.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/object_model/component_index.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/body.h"
#include "joints_test.h"
#include "world/joints/welds/collision_forwarding.h"
#include "world/parts/containers/model.h"
#include "world/physics/collisions/collision_listeners.h"

namespace qv {
namespace {

using test::IsAt;
using test::IsWithin;
using WeldsTest = test::JointsTest;

// With simulation switched off, the step still builds the assembly but nothing falls, so positions
// can be compared with the places where the parts were put.
TEST_F(WeldsTest, WeldedPartsMoveAsOneBodyWithTheirMassAndCentre) {
    QVPart& light = AddPart({0, 10, 0});
    QVPart& heavy = AddPart({4, 10, 0});
    heavy.Transform.SetSize({3, 1, 1});
    const float mass = light.PhysicsProperty.Mass();
    ASSERT_FLOAT_EQ(heavy.PhysicsProperty.Mass(), 3 * mass);
    QVAppService::sharedInstance().PhysicsSimulationEnabled = false;
    Weld(light, heavy);
    FixedStep();

    QVSplitParent* assembly = AssemblyOf(light);
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(AssemblyOf(heavy), assembly);
    physics::Body* body = assembly->Rigidbody();
    ASSERT_NE(body, nullptr);
    // Masses of 1 and 3 units add up to 4. The assembly's node stands halfway between the parts,
    // at x = (0 + 4) / 2 = 2, while the centre of mass follows the weights: (1 * 0 + 3 * 4) / 4 =
    // 3. The centre is stored in the body's local space, hence the transform before comparing.
    EXPECT_FLOAT_EQ(body->Mass(), 4 * mass);
    EXPECT_THAT(assembly->Transform.WorldPosition(), IsAt(2, 10, 0));
    EXPECT_THAT(body->GetNode().TransformPoint(body->CenterOfMass()), IsAt(3, 10, 0));
    EXPECT_THAT(light.Transform.WorldPosition(), IsAt(0, 10, 0));
    EXPECT_THAT(heavy.Transform.WorldPosition(), IsAt(4, 10, 0));
    // A welded member has no body of its own; its node hangs under the assembly's node and moves
    // with it.
    EXPECT_EQ(light.PhysicsProperty.Rigidbody(), nullptr);
    EXPECT_EQ(light.GetGameObject()->Parent(), assembly->GetGameObject());
}

// What one member asks of the compound body is asked for all of it: gravity, reports of its collisions, and the
// listener that lets an anchored, moving member carry what rests on it.
TEST_F(WeldsTest, TheBodyTakesGravityCollisionReportsAndAConveyorFromAnyMember) {
    // Each case changes only the second part. The first has its gravity switched off every time,
    // so whatever the compound body shows beyond that must have come from the second.
    struct Case {
        const char* what;
        void (*set)(QVPhysicsPropertyComponent& second);
        bool gravity, reports, conveys;
    };
    const auto noGravity = [](QVPhysicsPropertyComponent& physics) { physics.UseGravity.Set(false); };
    const Case cases[] = {
        {"nothing", noGravity, false, false, false},
        {"gravity", [](QVPhysicsPropertyComponent&) {}, true, false, false},
        {"reports",
         [](QVPhysicsPropertyComponent& physics) {
             physics.UseGravity.Set(false);
             physics.IsCollisionCallBack.Set(true);
         },
         false, true, false},
        {"reports without colliding",
         [](QVPhysicsPropertyComponent& physics) {
             // Reports are asked for here as in the case before, but a member that cannot collide
             // has nothing to report, so no proxy is expected.
             physics.UseGravity.Set(false);
             physics.IsCollisionCallBack.Set(true);
             physics.CanCollide.Set(false);
         },
         false, false, false},
        {"conveys",
         [](QVPhysicsPropertyComponent& physics) {
             // It takes both an anchored member and a velocity on it to get the stay listener;
             // gravity is off so that the other two flags remain false.
             physics.UseGravity.Set(false);
             physics.Anchored.Set(true);
             physics.SetVelocity({0, 0, 2});
         },
         false, false, true},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        QVPart& first = AddPart({0, 10, 0});
        QVPart& second = AddPart({1, 10, 0});
        first.PhysicsProperty.UseGravity.Set(false);
        check.set(second.PhysicsProperty);
        Weld(first, second);
        FixedStep();
        QVSplitParent* assembly = AssemblyOf(first);
        ASSERT_NE(assembly, nullptr);
        ASSERT_NE(assembly->Rigidbody(), nullptr);
        EXPECT_EQ(assembly->Rigidbody()->UsesGravity(), check.gravity);
        const Node& node = *assembly->GetGameObject();
        EXPECT_EQ(node.GetComponent<ProxySplitCollisionCallBack>() != nullptr, check.reports);
        EXPECT_EQ(node.GetComponent<CollisionStayCallBack>() != nullptr, check.conveys);
        // Every case puts its parts at the same places, so the old pair is destroyed and a step
        // run before the next pair arrives.
        first.Destroy();
        second.Destroy();
        FixedStep();
    }
}

// Four parts in a row are held by three welds. Cutting the middle one leaves parts 0 and 1 in the
// old assembly and moves parts 2 and 3 to the home of the last weld.
TEST_F(WeldsTest, RemovingTheMiddleWeldSendsTheFarHalfHomeWithTheOldVelocities) {
    // The handler prints the arguments of event 29 separated by spaces, which lets the test
    // compare them with the two parts and the weld.
    RunOnServer(R"(EventManager.AddEventHandle(29, function(...) print(table.concat({...}, " ")) end))");
    QVPart* parts[4];
    for (int i = 0; i < 4; ++i) parts[i] = &AddPart({i * 1.0f, 10, 0});
    QVSplitJoint* welds[3];
    // Fixed guids 101, 102 and 103 make the outcome predictable: the whole takes guid 101 from its
    // first weld, and the far half is named after weld 103.
    for (int i = 0; i < 3; ++i) welds[i] = &Weld(*parts[i], *parts[i + 1], 101 + i);
    FixedStep();
    QVSplitParent* whole = AssemblyOf(*parts[0]);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetGuid(), 101);
    whole->Rigidbody()->SetAngularVelocity({0, 2, 0});
    FixedStep();
    // Velocities are read after the step and right before the cut, so they are the ones the far
    // half should inherit.
    const Vector3 velocity = whole->Rigidbody()->Velocity();
    const Vector3 spin = whole->Rigidbody()->AngularVelocity();
    EXPECT_THAT(spin, IsWithin(0.01f, Vector3{0, 2, 0}));

    // The guid is fetched first because the weld is not to be used once destroyed.
    const int32_t middle = welds[1]->GetGuid();
    welds[1]->Destroy();
    EXPECT_EQ(Output(), fmt::format("{} {} {}", parts[1]->GetGuid(), parts[2]->GetGuid(), middle));
    FixedStep();
    // The event came during Destroy itself; an empty second read shows that the step which splits
    // the assembly does not raise it again.
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(AssemblyOf(*parts[0]), whole);
    EXPECT_EQ(AssemblyOf(*parts[1]), whole);
    QVSplitParent* far = AssemblyOf(*parts[2]);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(AssemblyOf(*parts[3]), far);
    EXPECT_EQ(far->Name(), "SplitParent103");
    EXPECT_THAT(far->Rigidbody()->AngularVelocity(), IsWithin(0.01f, spin));
    // The far half takes over the whole's linear velocity as it is. Its centre lies 1 away from
    // the old one (x = 2.5 against 1.5), so at a spin of 2 the speed of that point would differ by
    // 2, far outside the tolerance of 0.3.
    EXPECT_THAT(far->Rigidbody()->Velocity(), IsWithin(0.3f, velocity));
}

TEST_F(WeldsTest, QueuedDeletionsWaitForTheStepOfTheirOwnWorld) {
    RunAs(ApplicationType::Studio);
    int32_t weldGuids[2];
    QVPart* loose[2];
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        QVPart& a = AddPart({0, 5, 0}, true, owner);
        QVPart& b = AddPart({1, 5, 0}, true, owner);
        QVSplitJoint& weld = Weld(a, b);
        FixedStep(owner);
        ASSERT_NE(AssemblyOf(b), nullptr);
        // The owners are 1 and 2, so owner - 1 gives slots 0 and 1; the look-up below relies on
        // the same order.
        weldGuids[owner - 1] = weld.GetGuid();
        loose[owner - 1] = &b;
    }
    // The flag is static and thus shared by both worlds. While it is set, Destroy only queues the
    // weld's deletion, so it is raised just around the calls and lowered before any step.
    QVSplitJoint::waitDestroy = true;
    for (const int32_t guid : weldGuids) {
        QVSplitJoint* weld = QVEntityManager::GetQVEntityByGuid<QVSplitJoint>(guid, guid == weldGuids[0] ? 1 : 2);
        weld->Destroy();
    }
    QVSplitJoint::waitDestroy = false;

    // Only the server's world steps here. Its weld goes, while the client's deletion must still be
    // found in the queue and its parts still be joined.
    FixedStep(SERVER_OWNER);
    EXPECT_EQ(AssemblyOf(*loose[0]), nullptr);
    EXPECT_NE(AssemblyOf(*loose[1]), nullptr);
    EXPECT_NE(QVSplitJoint::FindDeletion(weldGuids[1], CLIENT_OWNER), nullptr);
    FixedStep(CLIENT_OWNER);
    EXPECT_EQ(AssemblyOf(*loose[1]), nullptr);

    // Once nothing waits in either world, the next deletion that waits is carried out at its world's step all the same.
    QVPart& c = AddPart({0, 8, 0}, true, SERVER_OWNER);
    QVPart& d = AddPart({1, 8, 0}, true, SERVER_OWNER);
    QVSplitJoint& again = Weld(c, d);
    FixedStep(SERVER_OWNER);
    ASSERT_NE(AssemblyOf(d), nullptr);
    QVSplitJoint::waitDestroy = true;
    again.Destroy();
    QVSplitJoint::waitDestroy = false;
    EXPECT_NE(AssemblyOf(d), nullptr);
    FixedStep(SERVER_OWNER);
    EXPECT_EQ(AssemblyOf(d), nullptr);
}

// Each world keeps its own queue of assemblies to build, and an assembly waits there once however often it is queued.
TEST_F(WeldsTest, AnAssemblyWaitsOnceInTheRebuildQueueOfItsOwnWorld) {
    QVSplitParent* assemblies[2];
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        QVPart& a = AddPart({0, 5, 0}, true, owner);
        QVPart& b = AddPart({1, 5, 0}, true, owner);
        Weld(a, b);
        FixedStep(owner);
        assemblies[owner - 1] = AssemblyOf(b);
        ASSERT_NE(assemblies[owner - 1], nullptr);
        // The queue has to be empty at this point, or a leftover entry could pass for the one
        // queued below.
        ASSERT_TRUE(QVSplitParent::GetUpdateDicByOwner(owner).Empty());
    }
    // Copies the queued assemblies into a plain list, so that one comparison checks both which are
    // waiting and how many.
    const auto queued = [](int32_t owner) {
        std::vector<QVSplitParent*> found;
        for (const auto& [guid, assembly] : QVSplitParent::GetUpdateDicByOwner(owner)) found.push_back(assembly.Get());
        return found;
    };
    for (QVSplitParent* assembly : assemblies) {
        assembly->AddUpdateEntity();
        assembly->AddUpdateEntity();
    }
    EXPECT_THAT(queued(SERVER_OWNER), testing::ElementsAre(assemblies[0]));
    EXPECT_THAT(queued(CLIENT_OWNER), testing::ElementsAre(assemblies[1]));

    // Building empties the server's queue and clearing empties the client's; the check in between
    // shows that the first leaves the other world alone.
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
    EXPECT_TRUE(queued(SERVER_OWNER).empty());
    EXPECT_THAT(queued(CLIENT_OWNER), testing::ElementsAre(assemblies[1]));
    QVSplitParent::ClearDic(CLIENT_OWNER);
    EXPECT_TRUE(queued(CLIENT_OWNER).empty());
}

// The welds among the copies of an assembly share one new assembly, which the home weld makes its own home; a weld
// whose target stays behind keeps that target and gets a home of its own.
TEST_F(WeldsTest, ACopiedAssemblyIsANewOneAndAWeldOutOfTheCopyKeepsItsTarget) {
    auto& model = Spawn<QVModel>(Workspace());
    QVPart& a = AddPart({0, 5, 0}, true, SERVER_OWNER, &model);
    QVPart& b = AddPart({1, 5, 0}, true, SERVER_OWNER, &model);
    QVPart& c = AddPart({2, 5, 0}, true, SERVER_OWNER, &model);
    const QVSplitJoint& home = Weld(a, b);
    const QVSplitJoint& next = Weld(b, c);
    FixedStep();
    // SplitTreeUpdateGuid names the assembly a weld is in now, and SplitTreeGuid the home of its
    // own. They are equal for the home weld, whereas the second weld shares the assembly but keeps
    // a different home.
    const int32_t assembly = home.joint.SplitTreeUpdateGuid();
    ASSERT_EQ(assembly, home.joint.SplitTreeGuid());
    ASSERT_EQ(next.joint.SplitTreeUpdateGuid(), assembly);

    const QVEntity* copy = CoreFunction::Clone(model, &Workspace());
    ASSERT_NE(copy, nullptr);
    const auto parts = copy->GetChildren();
    ASSERT_EQ(parts.size(), 3u);
    // Weld(a, b) puts the weld under a, its first argument, so the weld is looked for as the first
    // child of that part's copy.
    const auto weldOn = [](const QVEntity* part) { return part->GetChildren().at(0)->As<QVSplitJoint>(); };
    const QVSplitJoint* homeCopy = weldOn(parts[0]);
    const QVSplitJoint* nextCopy = weldOn(parts[1]);
    ASSERT_TRUE(homeCopy && nextCopy);
    // Targets inside the copied model are redirected to the copies, not left on the original
    // parts.
    EXPECT_EQ(homeCopy->joint.ConnectedTarget(), parts[1]->GetGuid());
    EXPECT_EQ(nextCopy->joint.ConnectedTarget(), parts[2]->GetGuid());
    const int32_t copied = homeCopy->joint.SplitTreeUpdateGuid();
    EXPECT_NE(copied, assembly);
    EXPECT_EQ(nextCopy->joint.SplitTreeUpdateGuid(), copied);
    EXPECT_EQ(homeCopy->joint.SplitTreeGuid(), copied);
    // The second copy needs a fresh home of its own. Sharing the original's, or the new common
    // assembly, would leave it nowhere separate to go after a split.
    EXPECT_NE(nextCopy->joint.SplitTreeGuid(), next.joint.SplitTreeGuid());
    EXPECT_NE(nextCopy->joint.SplitTreeGuid(), copied);

    // The copies already carry the new guid before any step; the step then builds the assembly
    // under that same guid.
    FixedStep();
    for (const QVEntity* part : parts) {
        const QVSplitParent* into = AssemblyOf(*part->As<QVScenePrimitive>());
        ASSERT_NE(into, nullptr);
        EXPECT_EQ(into->GetGuid(), copied);
    }
    EXPECT_EQ(AssemblyOf(a)->GetGuid(), assembly);

    const QVEntity* lone = CoreFunction::Clone(b, &Workspace());
    ASSERT_NE(lone, nullptr);
    const QVSplitJoint* outward = weldOn(lone);
    ASSERT_NE(outward, nullptr);
    EXPECT_EQ(outward->joint.ConnectedTarget(), c.GetGuid());
    EXPECT_NE(outward->joint.SplitTreeGuid(), next.joint.SplitTreeGuid());
    EXPECT_NE(outward->joint.SplitTreeGuid(), 0);
}

// The count is the server's: members built and waiting, which scripts read. A client keeps none.
TEST_F(WeldsTest, AnAssemblyCountsItsMembersOnTheServerAndEndsOnceWhenItHasNone) {
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        SCOPED_TRACE(owner);
        QVPart& a = AddPart({0, 10, 0}, false, owner);
        QVPart& b = AddPart({2, 10, 0}, false, owner);
        QVPart& c = AddPart({4, 10, 0}, false, owner);
        QVSplitJoint& first = Weld(a, b);
        Weld(b, c);
        // Here the assembly can be found before any step has run, and on the server its count
        // already includes the three members that wait.
        QVSplitParent* assembly = AssemblyOf(a);
        ASSERT_NE(assembly, nullptr);
        const int32_t counted = owner == SERVER_OWNER ? 3 : 0;
        EXPECT_EQ(assembly->SplitTree.ChildCount(), counted);
        FixedStep(owner);
        // Scripts read the count as property 7. It is still 3 after the step, so a member that
        // goes from waiting to built is not counted twice.
        EXPECT_EQ(assembly->GetValueForLua(SplitTreeComponentIndex, 7), PropertyValue(counted));

        // The weld that made it goes: the rest moves to the home of its own weld, and the emptied assembly ends.
        int ended = 0;
        // Both callbacks are registered under the key 1. A final value of 1 means that the first
        // ran exactly once and the second, which would add 10, did not run.
        assembly->AddDestroyEventCallBack(1, [&] { ++ended; });
        assembly->AddDestroyEventCallBack(1, [&] { ended += 10; });
        // The assembly is expected to end, so it is held by a handle that can be asked later
        // instead of by the raw pointer.
        const Handle<QVEntity> old(assembly);
        first.Destroy();
        FixedStep(owner);
        FixedStep(owner);
        QVSplitParent* rest = AssemblyOf(b);
        ASSERT_NE(rest, nullptr);
        EXPECT_NE(rest, old.Get());
        EXPECT_EQ(AssemblyOf(c), rest);
        EXPECT_EQ(AssemblyOf(a), nullptr);
        EXPECT_FALSE(EntityExtension::IsValid(old.Get()));
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(rest->SplitTree.ChildCount(), owner == SERVER_OWNER ? 2 : 0);

        const Handle<QVEntity> last(rest);
        // The weld from b to c is a child of b, so this removes the last weld and leaves the
        // remaining assembly without members.
        for (QVEntity* weld : b.GetChildren()) weld->Destroy();
        FixedStep(owner);
        FixedStep(owner);
        EXPECT_FALSE(EntityExtension::IsValid(last.Get()));
        EXPECT_EQ(AssemblyOf(c), nullptr);
    }
}

}  // namespace
}  // namespace qv
