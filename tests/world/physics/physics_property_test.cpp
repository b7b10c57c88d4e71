#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/tag_define.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/tables/table_define.h"
#include "core/scene_format/legacy/physics_records.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/parts/stand_ins.h"
#include "world/parts/conveyor_belt.h"
#include "world/parts/part_hooks.h"
#include "world/physics/physics_container_component.h"
#include "world/physics/vector3_extensions.h"

namespace qv {
namespace {

using test::IsAt;
using test::IsWithin;

class PhysicsPropertyTest : public test::PartsTest {
protected:
    static QVPhysicsPropertyComponent& AddLoosePart() { return AddPart({}, {1, 1, 1}, false).PhysicsProperty; }

    // Takes the queued parts and lets each one decide whether its body may go; a part that
    // something still relates to keeps it.
    static void EndFrame() {
        for (QVBasePrimitive* queued : QVEntityManager::TakeRemoveRigidbodies()) queued->CheckRemoveRigidbody();
    }
};

/// Drives a belt straight from its contacts.
class BeltDriver : public physics::ContactListener {
public:
    // Holds references, so both parts must outlive the driver. The test stops the belt, which
    // removes the driver, before it destroys them.
    BeltDriver(const QVPart& belt, const QVPart& load) : belt_(belt), load_(load) {}

    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override {
        if (phase == physics::ContactPhase::Exit) return;
        BeltMoveLogic(belt_, {contact.other->AttachedBody(), contact.normal, contact.impulse, &load_,
                              phase == physics::ContactPhase::Enter});
    }

private:
    const QVPart& belt_;
    const QVPart& load_;
};

TEST_F(PhysicsPropertyTest, TheMaterialGivesTheValuesUntilOneIsSetByHand) {
    QVPart& part = AddPart({}, {2, 1, 1}, false);
    QVPhysicsPropertyComponent& physics = part.PhysicsProperty;
    const auto densityOf = [](const char* material) { return TableDefine::GetSubMaterialData(material).Density; };
    part.Material.Material.Set("jinshu01");
    EXPECT_EQ(physics.Density(), densityOf("jinshu01"));
    EXPECT_EQ(Reloaded(part).PhysicsProperty.Density(), 0) << "the table's values are not saved";

    // The room server draws nothing, and must still notice a change back to the default.
    QVPart& loaded = Reloaded(part);
    loaded.SetParent(&Workspace());
    loaded.Material.Material.Set("suliao01");
    EXPECT_EQ(loaded.PhysicsProperty.Density(), densityOf("suliao01"));

    physics.IsCustomPhysics.Set(true);
    physics.Density.Set(0.5f);
    physics.Friction.Set(0.2f);
    part.Material.Material.Set("suliao01");
    // The change of material must not touch the values set by hand. A size of 2 x 1 x 1 at density
    // 0.5 makes 1, so 71 is the mass for one such unit.
    EXPECT_NEAR(physics.Rigidbody()->Mass(), 71, 0.01f);
    EXPECT_EQ(physics.GetColliders().at(0)->GetMaterial().dynamicFriction, 0.1f);

    physics.IsCustomPhysics.Set(false);
    EXPECT_EQ(physics.Density(), densityOf("suliao01"));
    physics.IsCustomPhysics.Set(true);
    part.Transform.SetSize({2, 2, 1});
    // Switching back brings up the density of 0.5 set earlier, not the table's: 2 x 2 x 1 x 0.5
    // makes 2, and twice 71 is 142.
    EXPECT_NEAR(physics.Mass(), 142, 0.01f);

    // A script's zero is raised to the smallest density allowed, and the write alone turns custom
    // physics on.
    loaded.SetValueForLua(PhysicsPropertyComponentIndex, 19, 0.0f);
    EXPECT_EQ(loaded.PhysicsProperty.Density(), 0.001f);
    EXPECT_TRUE(loaded.PhysicsProperty.IsCustomPhysics());
}

TEST_F(PhysicsPropertyTest, AWokenPartWeighsWhatItsSizeAndDensityGiveWhetherTheRowOrItsOwnValuesSetThem) {
    const float metal = TableDefine::GetSubMaterialData("jinshu01").Density;
    const struct {
        const char* material;
        bool custom;
        float density;
    } cases[] = {{"jinshu01", false, metal}, {"jinshu01", true, 0.5f}, {"", false, 0}};
    // The density comes from the material's row, from the part itself although it has a material,
    // or from neither. In the last case its value is left open and only the mass formula is
    // checked.
    for (const auto& [material, custom, density] : cases) {
        SCOPED_TRACE(material);
        auto& first = MakeEntity<QVPart>(SERVER_OWNER);
        first.Transform.SetSize({2, 1, 3});
        if (*material) first.Material.Material.Set(material);
        first.PhysicsProperty.IsCustomPhysics.Set(custom);
        if (custom) first.PhysicsProperty.Density.Set(density);
        QVPart& part = Reloaded(first);
        part.SetParent(&Workspace());

        const QVPhysicsPropertyComponent& physics = part.PhysicsProperty;
        if (density != 0) EXPECT_EQ(physics.Density(), density);
        EXPECT_GT(physics.Mass(), 0);
        // The 6 is the size set above, 2 x 1 x 3, so the two have to be changed together.
        EXPECT_FLOAT_EQ(physics.Mass(), part.Volumes * 6 * physics.Density() * QVScenePrimitive::kMassPerVolume);
    }
}

TEST_F(PhysicsPropertyTest, AnAnchoredPartLoadedWithEitherVelocityIsABelt) {
    const auto loadedTag = [&](Vector3 velocity, Vector3 spin) {
        QVPart& part = AddPart({}, {1, 1, 1}, true);
        part.PhysicsProperty.SetVelocity(velocity);
        part.PhysicsProperty.SetAngularVelocity(spin);
        // The tag is read from the loaded copy, so it has to follow from the stored velocities and
        // not from the calls that set them.
        QVPart& loaded = Reloaded(part);
        loaded.SetParent(&Workspace());
        return loaded.GetGameObject()->Tag();
    };
    EXPECT_EQ(loadedTag({0, 0, 2}, {}), TagDefine::CollisionStayTag);
    EXPECT_EQ(loadedTag({}, {0, 1, 0}), TagDefine::CollisionStayTag);
    EXPECT_EQ(loadedTag({0, 0, 2}, {0, 1, 0}), TagDefine::CollisionStayTag);
    EXPECT_NE(loadedTag({}, {}), TagDefine::CollisionStayTag);
}

TEST_F(PhysicsPropertyTest, AnAnchoredPartKeepsItsBodyOnlyWhileSomethingNeedsIt) {
    QVPart& held = AddPart({}, {1, 1, 1}, false);
    // This relation is the one difference between the two parts, and it is what saves the body at
    // the end of the frame.
    held.AddRelateBody(Spawn(held));
    QVPhysicsPropertyComponent& plain = AddLoosePart();
    for (auto* physics : {&held.PhysicsProperty, &plain}) physics->Anchored.Set(true);
    EXPECT_TRUE(plain.Rigidbody()->IsKinematic());
    EndFrame();
    EXPECT_FALSE(plain.Rigidbody());
    EXPECT_TRUE(held.PhysicsProperty.Rigidbody());

    plain.Anchored.Set(false);
    EXPECT_FALSE(plain.Rigidbody()->IsKinematic());
    // Unlike anchoring, switching the part off drops the body at once, without waiting for
    // EndFrame.
    plain.Active.Set(false);
    EXPECT_FALSE(plain.Rigidbody());
}

TEST_F(PhysicsPropertyTest, AReplicaStandsStillUntilItsStateArrives) {
    QVPart& replica = Replicated(AddPart({}, {1, 1, 1}, false));
    replica.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_TRUE(replica.PhysicsProperty.Rigidbody()->IsKinematic());
    replica.EnableDynamic();
    EXPECT_FALSE(replica.PhysicsProperty.Rigidbody()->IsKinematic());
}

TEST_F(PhysicsPropertyTest, ARingKeepsItsHoleOnlyWhileAnchoredAndSolid) {
    QVPart& ring = AddPart();
    ring.Mesh.UseType.Set(MeshTypes::Annulus);
    // One collider is watched through all the changes, so it has to be switched in place and not
    // replaced. A convex shape closes the hole, which is why the ring keeps the exact one while it
    // can.
    const auto& collider = *ring.TryGetComponent<physics::MeshCollider>();
    EXPECT_FALSE(collider.IsConvex());
    ring.PhysicsProperty.CanCollide.Set(false);
    EXPECT_TRUE(collider.IsConvex() && collider.IsTrigger());
    ring.PhysicsProperty.CanCollide.Set(true);
    EXPECT_FALSE(collider.IsConvex() || collider.IsTrigger());
    ring.PhysicsProperty.Anchored.Set(false);
    EXPECT_TRUE(collider.IsConvex());
}

TEST_F(PhysicsPropertyTest, AWeldedPartSpeaksForItsAssembly) {
    auto& assembly = Spawn<test::StandInAssembly>(Workspace());
    for (const float x : {0.0f, 1.0f}) assembly.Add(AddPart({x, 0, 0}, {1, 1, 1}, false));
    QVPhysicsPropertyComponent& first = assembly.Members()[0]->PhysicsProperty;
    QVPhysicsPropertyComponent& second = assembly.Members()[1]->PhysicsProperty;
    physics::Body& body = *assembly.Rigidbody();

    first.SetVelocity({0, 0, 3});
    EXPECT_THAT(second.GetVelocity(), IsAt(0, 0, 3));
    second.SetVelocity({});
    EXPECT_THAT(body.Velocity(), IsAt(0, 0, 0));
    // Repeats the first member's own last value after the second one stopped the body. A write
    // compared with the member's stored value would be skipped as no change, and the body would
    // stay at rest.
    first.SetVelocity({0, 0, 3});
    EXPECT_THAT(body.Velocity(), IsAt(0, 0, 3));

    first.UseGravity.Set(false);
    // One member that still wants gravity is enough to keep it for the whole body.
    EXPECT_TRUE(body.UsesGravity());
    second.UseGravity.Set(false);
    EXPECT_FALSE(body.UsesGravity());

    first.Anchored.Set(true);
    second.Anchored.Set(true);
    first.Anchored.Set(false);
    // The same holds for anchoring: the second member alone keeps the assembly fixed until it is
    // released too.
    EXPECT_TRUE(body.IsKinematic());
    second.Anchored.Set(false);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_FALSE(second.Rigidbody());

    const int queued = assembly.queuedRebuilds;
    first.Density.Set(5);
    EXPECT_GT(assembly.queuedRebuilds, queued);
    const int afterMass = assembly.queuedRebuilds;
    second.RefreshSplitTree();
    EXPECT_GT(assembly.queuedRebuilds, afterMass);
    // Without an assembly there is nothing to rebuild, and the call simply has to return.
    AddLoosePart().RefreshSplitTree();
}

TEST_F(PhysicsPropertyTest, ABeltCarriesItsLoadWhateverTheFrictionWeights) {
    for (const float weight : {1.0f, 0.0f}) {
        QVPart& belt = AddPart({0, -0.5f, 0}, {4, 1, 40});
        // The load's underside starts at 0.025, just above the belt's top at 0. The belt reaches
        // to z = 20, so the load cannot run off its end.
        QVPart& load = AddPart({0, 0.15f, 0}, {1, 0.25f, 1}, false);
        for (QVPart* part : {&belt, &load}) part->PhysicsProperty.FrictionWeight.Set(weight);
        const auto addDriver = [&](Node& node) -> Component& { return node.AddComponent<BeltDriver>(belt, load); };
        // The listener is added when the belt gets its velocity, so the hook is swapped just
        // around that call and then put back for other tests.
        const auto previous = std::exchange(PartHooks::Get().addCollisionStayListener, addDriver);
        belt.PhysicsProperty.SetVelocity({0, 0, 1});
        PartHooks::Get().addCollisionStayListener = previous;

        Simulate(3);
        EXPECT_THAT(load.PhysicsProperty.GetVelocity(), IsWithin(0.3f, Vector3{0, 0, 1})) << weight;
        // Three seconds at a speed of 1 give 3; the tolerance leaves room for the load to get up
        // to speed.
        EXPECT_NEAR(load.Transform.Position().z, 3, 0.6f);
        belt.PhysicsProperty.SetVelocity({});
        EXPECT_FALSE(belt.PhysicsProperty.IsBelt() || belt.TryGetComponent<BeltDriver>());
        belt.Destroy();
        load.Destroy();
    }
}

TEST_F(PhysicsPropertyTest, OnlyChangesAreMarkedButForTheTwoFlagsThatAlwaysAreAndTheGroupThatNeverIs) {
    QVPart& part = AddPart({}, {1, 1, 1}, false);
    QVPhysicsPropertyComponent& physics = part.PhysicsProperty;
    // Drops the marks left by building the part. The five writes that follow repeat the present
    // values and so must mark nothing.
    physics.ClearPropertyTag();
    physics.Active.Set(true);
    physics.UseGravity.Set(true);
    physics.Anchored.Set(false);
    physics.CanCollide.Set(true);
    physics.IsLock.Set(false);
    EXPECT_EQ(physics.Tag(), 0);
    physics.IsTrigger.Set(false);
    physics.isExpander.Set(false);
    EXPECT_EQ(physics.Tag(), 1 << 15 | 1 << 17);

    physics.ClearPropertyTag();
    part.SetValueForLua(PhysicsPropertyComponentIndex, 5, int32_t{3});
    EXPECT_EQ(physics.CollisionGroupId(), 3);
    EXPECT_EQ(physics.Tag(), 0);
    // The group is neither marked nor stored, so the loaded copy is back at 0.
    EXPECT_EQ(Reloaded(part).PhysicsProperty.CollisionGroupId(), 0);
}

TEST_F(PhysicsPropertyTest, TheEditorMakesNoBodyForAPartThatItsUserIsDragging) {
    QVAppService& app = QVAppService::sharedInstance();
    const ApplicationType appType = std::exchange(app.AppType, ApplicationType::Studio);
    for (const bool selected : {true, false}) {
        QVPart& part = AddPart({}, {1, 1, 1}, true);
        // An anchored part starts without a body, so one found after the release was made by that
        // release.
        ASSERT_EQ(part.PhysicsProperty.Rigidbody(), nullptr);
        if (selected) part.GetGameObject()->SetLayer(LayerDefine::SelectedLayer);
        part.PhysicsProperty.Anchored.Set(false);
        EXPECT_EQ(part.PhysicsProperty.Rigidbody() == nullptr, selected) << selected;
    }
    // The service is shared, so the earlier type is put back for the tests that follow.
    app.AppType = appType;
}

TEST_F(PhysicsPropertyTest, OlderKeysAndRecordsAreTakenOver) {
    QVPhysicsPropertyComponent& fromKeys = MakeEntity<QVPart>().PhysicsProperty;
    msgpack::Writer writer;
    msgpack::Write(writer, int32_t{3});
    msgpack::Write(writer, 2.5f);
    msgpack::Write(writer, true);
    msgpack::Write(writer, 4.0f);
    msgpack::Reader reader(writer.View());
    // The values carry no names and are matched to the mask's bits from the lowest up. Those for
    // bits 5 and 14 are read and dropped, since skipping them would shift the later ones. The 2.5
    // under bit 8 becomes the density, now marked as bit 19.
    fromKeys.Deserialize(reader, 1 << 5 | 1 << 8 | 1 << 14 | 1 << 16);
    EXPECT_EQ(fromKeys.Tag(), 1 << 16 | 1 << 19);
    EXPECT_EQ(fromKeys.Density(), 2.5f);
    EXPECT_EQ(fromKeys.FrictionWeight(), 4);
    EXPECT_FALSE(fromKeys.IsCollisionCallBack() || fromKeys.CollisionGroupId());

    legacy::PhysicsPropertyComponent record;
    record.IsCustomPhysics = true;
    record.UseGravity = false;
    record.Density = 2;
    record.Velocity = {0, 0, 4};
    QVPart& part = Spawn<QVPart>(Root(FrameWorkType::ServerStorage));
    ASSERT_TRUE(part.IComponentToQVComponent(record));
    part.SetParent(&Workspace());
    Simulate(1);
    // With gravity off in the record, a speed of 4 for one second leads straight to z = 4.
    EXPECT_THAT(part.Transform.Position(), IsWithin(0.1f, Vector3{0, 0, 4}));
    EXPECT_EQ(part.PhysicsProperty.Density(), 2);
}

TEST(Vector3ExtensionsTest, ComparesAndRoundsByDecimalPlaces) {
    using namespace Vector3Extensions;
    EXPECT_TRUE(IsZero({1e-7f, 0, -1e-7f}));
    // NaN fails the comparison and so does not count as zero.
    EXPECT_FALSE(IsZero({2e-7f, 0, 0}) || IsZero({NAN, 0, 0}));
    // The number of places sets the tolerance: two places let 0.01 pass, and minus one is so
    // coarse that a whole unit passes.
    EXPECT_TRUE(EqualApproximately({}, {0.01f, 0, 0}, 2) && EqualApproximately({}, {0, 1, 0}, -1));
    EXPECT_FALSE(EqualApproximately({}, {0, 0, 0.02f}, 2));
    // Halves go to the even neighbour: 12.5 hundredths become 12 and 37.5 become 38. These inputs
    // are exact in binary, so they really are halves.
    EXPECT_EQ(RoundDecimal({0.125f, 0.375f, 2.5f}, 2), (Vector3{0.12f, 0.38f, 2.5f}));
    EXPECT_THROW(RoundDecimal({}, 16), std::out_of_range);
    EXPECT_THROW(RoundDecimal({}, -1), std::out_of_range);
    EXPECT_EQ(RoundDecimal({0.5f, 1.5f, -2.5f}, 0), (Vector3{0, 2, -2}));
    // A single component near zero is enough here, whatever the other two hold.
    EXPECT_TRUE(IsXYZZero({5, 1e-7f, 7}));
    EXPECT_FALSE(IsXYZZero({5, 2e-7f, 7}));
    EXPECT_EQ(PrintVec3({1, 2.5f, -3}), "x:1 y:2.5 z:-3");
}

// No class has a physics container; one made here shows what older scenes and copies give it.
TEST_F(PhysicsPropertyTest, APhysicsContainerMarksEveryWriteButAnOlderRecordOnlyWhenItDiffers) {
    QVPart& part = MakeEntity<QVPart>(SERVER_OWNER);
    QVPhysicsContainerComponent container(part);
    EXPECT_EQ(container.PhysicEffect(), PhysicEffectType::None);
    legacy::PhysicsContainerComponent old;
    old.PhysicEffect = PhysicEffectType::Explosion;
    // The first round changes None to Explosion and marks it; the second finds the value already
    // there and marks nothing, yet the record still counts as taken over.
    for (const int64_t marked : {1, 0}) {
        container.ClearPropertyTag();
        EXPECT_TRUE(container.OnIcomponentToQVComponent(old));
        EXPECT_EQ(container.PhysicEffect(), PhysicEffectType::Explosion);
        EXPECT_EQ(container.Tag(), marked);
    }
    container.PhysicEffect.Set(PhysicEffectType::Explosion);
    EXPECT_EQ(container.Tag(), 1) << "a write marks without comparing";

    container.PlayerId = 7;
    QVPhysicsContainerComponent copy(MakeEntity<QVPart>(SERVER_OWNER));
    container.Clone(copy);
    EXPECT_EQ(copy.PhysicEffect(), PhysicEffectType::Explosion);
    EXPECT_EQ(copy.Tag(), 1);
    // The player is not carried over to the copy, while the effect arrives there marked as a
    // change.
    EXPECT_EQ(copy.PlayerId, 0);

    msgpack::Writer writer;
    container.Serialize(container.Tag(), writer);
    const Bytes stored = writer.Take();
    EXPECT_EQ(stored, (Bytes{0x01})) << "the effect as a whole number";
    QVPhysicsContainerComponent read(MakeEntity<QVPart>(SERVER_OWNER));
    msgpack::Reader reader(stored);
    // The stored byte does not say which property it belongs to, so the reader needs the same mask
    // that the writer was given.
    read.Deserialize(reader, 1);
    EXPECT_EQ(read.PhysicEffect(), PhysicEffectType::Explosion);
}

}  // namespace
}  // namespace qv
