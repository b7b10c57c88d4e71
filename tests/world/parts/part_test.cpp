/*
 * Checks how parts behave in a live server world: falling, fitting their shape, scaling, sleeping,
 * being copied, hanging on an avatar and serving as spawn points. The tests build parts through
 * the fixture, change them through their components, then compare the node, the colliders or a
 * downward ray with figures worked out by hand. A reloaded copy stays out of the world until it
 * gets a parent, so SetParent is the step that wakes it. The two tests of start positions also
 * depend on the playing mode, which belongs to the whole process and so is set before a start is
 * asked for.
 */
#include "core/object_model/entity_manager.h"
#include "core/runtime/layer_define.h"
#include "engine/physics/collider.h"
#include "engine/physics/world.h"
#include "engine/render/camera.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/parts/stand_ins.h"
#include "world/parts/containers/folder.h"
#include "world/parts/containers/model.h"
#include "world/parts/part_hooks.h"
#include "world/parts/spawn/spawn.h"
#include "world/parts/spawn/start_spawn_helper.h"

namespace qv {
namespace {

using test::IsAt;
using test::IsWithin;
using PartTest = test::PartsTest;

// The ray starts at y = 50 in the server's scene, so it meets the highest surface below that
// height at (x, z). An empty optional means that no collider was met, which the tests use to prove
// a hole or a sleeping part.
std::optional<physics::Hit> LookDownAt(float x, float z = 0) {
    return QVEntityManager::GetPhysicsScene(SERVER_OWNER).Raycast({{x, 50, z}, {0, -1, 0}});
}

TEST_F(PartTest, FallsAndComesToRestOnAnAnchoredOne) {
    // The floor is 1 high and centred at y = -0.5, so its top lies at y = 0 and the unit box must
    // come to rest with its centre at 0.5.
    QVPart& floor = AddPart({0, -0.5f, 0}, {10, 1, 10});
    QVPart& box = AddPart({0, 3, 0}, {1, 1, 1}, false);
    Simulate(3);
    EXPECT_THAT(box.Transform.Position(), IsWithin(0.05f, Vector3{0, 0.5f, 0}));
    EXPECT_EQ(floor.Transform.Position().y, -0.5f);
}

// Every case starts from the size (3, 2, 4), which the shape then corrects: a sphere takes the
// smallest axis and becomes (2, 2, 2), while a cylinder evens out x and z to (3, 2, 3). The number
// 77 names no shape, yet it is kept as it is and fits and collides as a cube does.
TEST_F(PartTest, EachShapeFitsItsSizeAndIsHitWhereItEndsAlsoAfterAReload) {
    const struct {
        MeshTypes shape;
        Vector3 size;
        // How far from the middle the ray comes down. It has to meet the shape at its full height:
        // 1.4 is just inside a cube's half width of 1.5, and 1.25 lands on the annulus's ring
        // rather than in its hole.
        float rayX;
    } cases[] = {
        {MeshTypes::Cube, {3, 2, 4}, 1.4f},        {MeshTypes::Sphere, {2, 2, 2}, 0},
        {MeshTypes::Capsule, {3, 6, 3}, 0},        {MeshTypes::Cylinder, {3, 2, 3}, 1},
        {MeshTypes::Annulus, {3, 0.5f, 3}, 1.25f}, {MeshTypes{77}, {3, 2, 4}, 1.4f},
    };
    for (const auto& [shape, size, rayX] : cases) {
        SCOPED_TRACE(static_cast<int>(shape));
        QVPart& first = AddPart({}, {3, 2, 4});
        first.Mesh.UseType.Set(shape);
        QVPart& part = Reloaded(first);
        // The original goes before the rays are cast, as it stands in the same place and would be
        // hit in the copy's stead.
        first.Destroy();
        part.SetParent(&Workspace());

        EXPECT_EQ(part.Mesh.UseType(), shape);
        EXPECT_THAT(part.Transform.Size(), IsWithin(0.001f, size));
        // The part is centred on the origin, so its top is at half its height, 3 for the capsule
        // that is 6 high. A miss falls back to a default hit, which makes the check fail without
        // throwing.
        EXPECT_NEAR(LookDownAt(rayX).value_or(physics::Hit{}).point.y, size.y / 2, 0.03f);
        // Only the annulus lets a ray through its middle.
        EXPECT_EQ(LookDownAt(0).has_value(), shape != MeshTypes::Annulus);
        part.Destroy();
    }
}

// Waking a part with an ill-fitting size and fitting it again later must end in the same place.
// Two copies of one record are compared, one just woken and the other fitted once more by
// SetPartSize, both on their nodes and in what they would save.
TEST_F(PartTest, AShapeFittedAsThePartWakesLeavesTheTransformThatAFitAfterwardsGives) {
    auto& model = Spawn<QVModel>(Workspace());
    // The model is moved and turned so that a part's local transform differs from its world one;
    // at the origin a mix-up of the two would go unnoticed.
    model.Transform.SetPosition({4, 1, -2});
    model.Transform.SetRotation(Quaternion::Euler(0, 30, 0));
    // Picks one component out of the entity's saved record. The record is held in a local because
    // the search returns an iterator into it, and the component is copied out before it goes. A
    // component that is not in the record comes back as an empty one.
    const auto stored = [](const QVEntity& entity, int32_t componentIndex) {
        const QVEntitySerializerTemplate record = entity.SerializerTemplate();
        const auto found =
            std::ranges::find(*record.Components, componentIndex, &QVComponentSerializerTemplate::ComponentIndex);
        return found == record.Components->end() ? QVComponentSerializerTemplate{} : *found;
    };
    for (const MeshTypes shape : {MeshTypes::Cube, MeshTypes::Sphere, MeshTypes::Cylinder, MeshTypes::Annulus}) {
        SCOPED_TRACE(static_cast<int>(shape));
        // A record whose size does not fit its shape yet, as one that never woke keeps it.
        auto& first = MakeEntity<QVPart>(SERVER_OWNER);
        first.Transform.SetPosition({1, 2, 3});
        first.Transform.SetRotation(Quaternion::Euler(10, 20, 30));
        first.Transform.SetSize({3, 2, 4});
        first.Mesh.UseType.Set(shape);
        QVPart& woken = Reloaded(first);
        // Both copies enter the same model, so the expected world position stays (1, 2, 3)
        // although the model itself stands at (4, 1, -2).
        woken.SetParent(&model);
        QVPart& refitted = Reloaded(first);
        refitted.SetParent(&model);
        refitted.Transform.SetPartSize(shape);

        const Node& node = *woken.GetGameObject();
        const Node& refittedNode = *refitted.GetGameObject();
        EXPECT_THAT(node.Position(), IsAt(1, 2, 3));
        // These are compared exactly, not within a tolerance, because both ways of fitting must
        // give the very same numbers.
        EXPECT_EQ(node.Position(), refittedNode.Position());
        EXPECT_EQ(node.Rotation(), refittedNode.Rotation());
        EXPECT_EQ(node.LocalScale(), refittedNode.LocalScale());
        EXPECT_EQ(woken.Transform.Size(), refitted.Transform.Size());
        for (const int32_t component : {LocalTransformComponentIndex, SizeComponentIndex}) {
            EXPECT_TRUE(stored(woken, component) == stored(refitted, component)) << "component " << component;
        }
    }
}

// The trigger state is set before the part wakes and the shape is changed after, so colliders made
// at either time must pick up CanCollide, friction and bounciness from the part.
TEST_F(PartTest, EveryColliderOfItsShapeGetsThePartsSurfaceAndTriggerState) {
    const struct {
        MeshTypes shape;
        size_t colliders;
    } cases[] = {{MeshTypes::Cube, 1}, {MeshTypes::Sphere, 1}, {MeshTypes::Cylinder, 1}, {MeshTypes::Ladder, 6}};
    for (const auto& [shape, count] : cases) {
        SCOPED_TRACE(static_cast<int>(shape));
        auto& first = MakeEntity<QVPart>(SERVER_OWNER);
        first.Mesh.UseType.Set(shape);
        first.PhysicsProperty.CanCollide.Set(false);
        QVPart& part = Reloaded(first);
        part.SetParent(&Workspace());
        // Going to a cube and back makes the part build its colliders anew. If the old ones
        // stayed, a ladder would end with more than its 6.
        part.Mesh.UseType.Set(MeshTypes::Cube);
        part.Mesh.UseType.Set(shape);

        const std::vector<physics::Collider*> colliders = part.GetGameObject()->GetComponents<physics::Collider>();
        EXPECT_EQ(colliders.size(), count) << "the shape's colliders replace those of the one before";
        for (const physics::Collider* collider : colliders) {
            EXPECT_TRUE(collider->IsTrigger());
            // Stops the test here when there is no material, as the next checks read from it.
            ASSERT_TRUE(collider->HasMaterial());
            EXPECT_EQ(collider->GetMaterial().staticFriction, part.PhysicsProperty.Friction());
            EXPECT_EQ(collider->GetMaterial().bounciness, part.PhysicsProperty.Bounciness());
        }
    }
}

// The rule changes only the node: size (2, 3, 4) times factor (2, 1, 1) gives the scale (4, 3, 4),
// and XYZ then evens it out to its smallest axis, 3, while the part's own size stays.
TEST_F(PartTest, ANewScaleRuleKeepsTheSizeAndRescalesTheNode) {
    QVPart& part = AddPart({}, {2, 3, 4});
    part.Size.ScaleFact.Set({2, 1, 1});
    EXPECT_THAT(part.Transform.Size(), IsAt(2, 3, 4));
    EXPECT_THAT(part.GetGameObject()->LocalScale(), IsAt(4, 3, 4));
    part.Size.ConstraintsType.Set(ScaleConstraintsType::XYZ);
    EXPECT_THAT(part.GetGameObject()->LocalScale(), IsAt(3, 3, 3));
}

TEST_F(PartTest, AScaleRuleEvensOutItsAxesAndAFactorThatCannotScaleBecomesOne) {
    using enum ScaleConstraintsType;
    // Each rule gives the axes that it names the smallest value among them. From (2, 3, 4), YZ
    // leaves x at 2 and brings z down to 3, while XZ brings z down to 2 and leaves y at 3.
    const std::pair<ScaleConstraintsType, Vector3> rules[] = {
        {None, {2, 3, 4}}, {XY, {2, 2, 4}}, {XZ, {2, 3, 2}}, {YZ, {2, 3, 3}}, {XYZ, {2, 2, 2}}, {XZY, {2, 2, 2}},
    };
    for (const auto& [rule, scale] : rules) {
        QVPart& part = AddPart({}, {2, 3, 4});
        part.Size.ConstraintsType.Set(rule);
        EXPECT_THAT(part.GetGameObject()->LocalScale(), IsAt(scale.x, scale.y, scale.z)) << static_cast<int>(rule);
    }

    QVPart& part = AddPart({}, {2, 3, 4});
    test::HookLog hooks;
    part.Size.ScaleFact.Set({1, 1, 1.000001f});
    EXPECT_THAT(hooks.Take("property"), testing::IsEmpty()) << "within the vectors' tolerance";
    // Times the size (2, 3, 4), the factor gives 0, 6 and infinity. The two that cannot serve as a
    // scale become 1e-10, so the node keeps a tiny but finite extent on those axes.
    part.Size.ScaleFact.Set({0, 2, kInfinity});
    EXPECT_THAT(part.GetGameObject()->LocalScale(), IsAt(1e-10f, 6, 1e-10f)) << "a scale is never 0 nor endless";
    // Setting a rule afterwards also shows the stored factor corrected: 0 and infinity read back
    // as 1, and the usable 2 stays.
    part.Size.ConstraintsType.Set(XZ);
    EXPECT_THAT(part.Size.ScaleFact(), IsAt(1, 2, 1));
}

// Listeners of surfacesChanged run in the middle of a resize, after the size has changed but
// before the layer follows from it. The listener notes the layer at that moment, and the last
// check reads it once the resize is over.
TEST_F(PartTest, ASizeReachesWhatDependsOnItBeforeItChoosesTheCullingLayer) {
    QVPart& part = AddPart({}, {1, 1, 1});
    ASSERT_NE(part.GetGameObject()->Layer(), LayerDefine::DefaultNoCullLayer);
    std::vector<int> layersHeard;
    // The subscription is declared after the vector that its callback writes to, so it is
    // destroyed first and cannot outlive it.
    const Subscription heard = PartHooks::Get().surfacesChanged.Connect(
        [&](QVScenePrimitive& changed) { layersHeard.push_back(changed.GetGameObject()->Layer()); });
    // One axis of 40 is enough to move the part to the layer without culling; at 1 it was not
    // there.
    part.Transform.SetSize({40, 1, 1});
    EXPECT_THAT(layersHeard, testing::ElementsAre(testing::Ne(LayerDefine::DefaultNoCullLayer)));
    EXPECT_EQ(part.GetGameObject()->Layer(), LayerDefine::DefaultNoCullLayer);
}

TEST_F(PartTest, SleepsOutsideTheWorkspaceAndComesBackAsItWas) {
    QVPart& part = AddPart({0, 1, 0}, {33, 2, 1}, true, &Spawn<QVFolder>(Workspace()));
    // The folder is moved, not the part, so the part has to learn of its sleep from an ancestor.
    part.GetParent()->SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_FALSE(part.IsActive);
    EXPECT_FALSE(LookDownAt(0));

    part.GetParent()->SetParent(&Workspace());
    // The part is 33 wide, so x = 16 lies just inside its edge at 16.5, and a height of 2 centred
    // at y = 1 puts the top at 2. A hit out there shows that the collider came back at full size.
    EXPECT_NEAR(LookDownAt(16).value().point.y, 2, 0.01f);
    EXPECT_EQ(part.GetGameObject()->Layer(), LayerDefine::DefaultNoCullLayer);
}

// Negation decides which class a part answers as, and switching it off turns the loaded copy back
// into a plain part. UseVertexColor is not kept by a reload, so it reads false although it was
// set.
TEST_F(PartTest, ANegativePartIsSavedAsAPartAndAnswersAsANegateOperation) {
    QVPart& part = AddPart();
    part.UnionMeshNegate->Enable.Set(true);
    part.UnionMeshNegate->UseVertexColor.Set(true);
    QVPart& loaded = Reloaded(part);
    EXPECT_TRUE(loaded.IsA(QVNegateOperationIndex));
    EXPECT_FALSE(loaded.UnionMeshNegate->UseVertexColor());
    loaded.UnionMeshNegate->Enable.Set(false);
    EXPECT_EQ(loaded.Info.ClassNameIndex(), QVPartIndex);
}

// The negation is made on demand: using the arrow or Get makes it, while IfMade only looks and
// gives null when there is none. That is why the checks for its absence go through IfMade.
TEST_F(PartTest, OnlyANegativePartMakesItsNegationAndKeepsItThroughAFileAMessageAndAClone) {
    QVPart& plain = AddPart();
    EXPECT_EQ(plain.UnionMeshNegate.IfMade(), nullptr);
    EXPECT_EQ(Reloaded(plain).UnionMeshNegate.IfMade(), nullptr) << "a record without its values makes none";
    const Sent before = Send(plain);
    EXPECT_EQ(plain.UnionMeshNegate.IfMade(), nullptr) << "a clone gives back the defaults that it copied";
    // Making the negation without changing a value must leave no trace, so what is sent, its
    // layout and the clone's record have to equal those taken before.
    plain.UnionMeshNegate.Get();
    const Sent after = Send(plain);
    EXPECT_TRUE(after.record == before.record) << "the record";
    EXPECT_EQ(after.layout, before.layout);
    EXPECT_TRUE(after.clone == before.clone) << "the clone's record";

    QVPart& negative = AddPart();
    negative.UnionMeshNegate->OldEntityName.Set("Wall");
    negative.UnionMeshNegate->OldMaterialColor.Set({0.25f, 0.5f, 0.75f});
    negative.UnionMeshNegate->OldMaterialTransparency.Set(0.5f);
    negative.UnionMeshNegate->OldClassNameIndex.Set(QVPartIndex);
    negative.UnionMeshNegate->UseVertexColor.Set(true);
    negative.UnionMeshNegate->Enable.Set(true);
    auto& cloned = static_cast<QVPart&>(negative.Clone());
    // A file, a message and a clone are three separate ways to copy, and each must bring along the
    // negation with its old name, colour and transparency.
    for (QVPart* copy : {&Reloaded(negative), &Replicated(negative), &cloned}) {
        const QVUnionMeshNegateComponent* negation = copy->UnionMeshNegate.IfMade();
        ASSERT_NE(negation, nullptr);
        EXPECT_TRUE(negation->Enable());
        EXPECT_TRUE(copy->IsA(QVNegateOperationIndex));
        EXPECT_EQ(negation->OldEntityName(), "Wall");
        EXPECT_THAT(negation->OldMaterialColor(), IsAt(0.25f, 0.5f, 0.75f));
        EXPECT_EQ(negation->OldMaterialTransparency(), 0.5f);
    }
    EXPECT_EQ(cloned.UnionMeshNegate->OldClassNameIndex(), QVPartIndex) << "a clone copies what no file keeps";
    EXPECT_TRUE(cloned.UnionMeshNegate->UseVertexColor());
}

// The part's name chooses the bone, so it is named before it joins the avatar. Renaming it moves
// it to another slot and must free the first one; leaving the avatar must empty the slots and give
// back the ordinary layer.
TEST_F(PartTest, ABodyPartHangsOnTheBoneOfItsNameUntilItLeaves) {
    auto& avatar = Spawn<test::StandInAvatar>(Workspace());
    avatar.Transform.SetPosition({5, 0, 0});
    QVPart& part = AddPart({}, {1, 1, 1}, false);
    part.Mesh.UseType.Set(MeshTypes::Cylinder);
    part.SetName("Root");
    part.SetParent(&avatar);

    EXPECT_EQ(part.GetGameObject()->Parent()->Name(), "root_slot");
    EXPECT_THAT(part.Transform.WorldPosition(), IsAt(5, 0, 0));
    EXPECT_EQ(part.GetGameObject()->Layer(), LayerDefine::AvatarLayer);
    EXPECT_EQ(part.Material.Transparency(), 0);
    // The part was added unanchored, but on an avatar it has no rigid body of its own. Its
    // collider is a box although its shape is a cylinder.
    EXPECT_FALSE(part.PhysicsProperty.Rigidbody());
    EXPECT_TRUE(part.TryGetComponent<physics::BoxCollider>());

    part.SetName("Tail");
    EXPECT_THAT(avatar.slots, testing::ElementsAre(testing::Key("Tail")));
    EXPECT_EQ(part.GetGameObject()->Parent()->Name(), "tail_slot");
    EXPECT_FALSE(part.PhysicsProperty.CanCollide());

    part.SetParent(&Workspace());
    EXPECT_TRUE(avatar.slots.empty());
    EXPECT_EQ(part.GetGameObject()->Layer(), LayerDefine::DefaultLayer);
}

// What a script writes is brought into the property's range rather than refused, so the value read
// back can differ: a size of (-5, 0.01, 2000) becomes (0.02, 0.02, 1024).
TEST_F(PartTest, ScriptsReachItsPropertiesWithinTheirRanges) {
    QVPart& part = AddPart();
    const struct {
        int32_t component, index;
        PropertyValue written, read;
    } writes[] = {
        {LocalTransformComponentIndex, 1, Vector3{-5, 0.01f, 2000}, Vector3{0.02f, 0.02f, 1024}},
        {LocalTransformComponentIndex, 0, Vector3{5000, 1, -5000}, Vector3{4096, 1, -4096}},
        {MaterialComponentIndex, 0, Vector3{300, -1, 127.5f}, Vector3{255, 0, 127.5f}},
        {PhysicsPropertyComponentIndex, 16, 150.0f, 100.0f},
        {PhysicsPropertyComponentIndex, 7, Vector3{20000, 0, 0}, Vector3{10000, 0, 0}},
        {MeshComponentIndex, 0, EnumValue{1}, EnumValue{1}},
    };
    for (const auto& [component, index, written, read] : writes) {
        SCOPED_TRACE(testing::Message() << component << "." << index);
        part.SetValueForLua(component, index, written);
        EXPECT_EQ(part.GetValueForLua(component, index), read);
    }
    // Scripts see colours from 0 to 255 while the component holds 0 to 1, so 127.5 is stored as
    // 0.5.
    EXPECT_THAT(part.Material.Color(), IsAt(1, 0, 0.5f));

    const float mass = part.PhysicsProperty.Mass();
    // Writing the mass has no effect, and reading index 8 gives an empty value instead of an
    // error.
    part.SetValueForLua(PhysicsPropertyComponentIndex, 12, mass + 5);
    EXPECT_EQ(part.PhysicsProperty.Mass(), mass);
    EXPECT_EQ(part.GetValueForLua(PhysicsPropertyComponentIndex, 8), PropertyValue{});
}

// Without a chosen spawn point (-1) or with a closed one, the start falls to the first open point.
// Once none is open it is (0, 5, 0) with no force field.
TEST_F(PartTest, CharactersStartOnTopOfTheirSpawnPointOrTheFirstOpenOne) {
    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::normalPlay;
    QVSpawn& first = AddPart<QVSpawn>({}, {10, 1, 2});
    // The quarter turn lays the 10 long side along z, so a spread that ignored the rotation would
    // run along x and fail.
    first.Transform.SetRotation(Quaternion::Euler({0, 90, 0}));
    QVSpawn& second = AddPart<QVSpawn>({100, 0, 0});
    const auto start = [&](int32_t guid) { return StartSpawnHelper::GetStartPos(guid, SERVER_OWNER); };

    Bounds spread(start(-1).position, {});
    // Starts are random, so many are gathered into one box. Along z they stay half a unit inside
    // the edges, from -4.5 to 4.5, and the lower end must come within 0.9 of that limit.
    for (int i = 0; i < 200; ++i) spread.Encapsulate(start(-1).position);
    EXPECT_THAT(spread.Min(), IsWithin(0.9f, Vector3{-0.9f, 0.5f, -4.5f}));
    EXPECT_LE(spread.Max().z, 4.501f);
    EXPECT_EQ(spread.Max().y, 0.5f);
    EXPECT_NEAR(start(-1).rotation.EulerAngles().y, 90, 0.01f);
    EXPECT_EQ(start(-1).forceFiledDuration, 3);

    EXPECT_GT(start(second.GetGuid()).position.x, 99);
    second.Spawn.IsOpen.Set(false);
    // The second point still exists but is closed, so asking for it by its guid leads to the first
    // one near x = 0.
    EXPECT_LT(start(second.GetGuid()).position.x, 1);
    first.Destroy();
    EXPECT_THAT(start(-1).position, IsAt(0, 5, 0));
    EXPECT_EQ(start(-1).forceFiledDuration, 0);
}

// Under immediatelyPlay, asking for a start also changes the mode to normalPlay, so only one start
// is at the camera. It is kept in a variable because a second call would already give the spawn
// point.
TEST_F(PartTest, TheEditorsQuickPlayStartsOnceAtTheCameraAndItsRunPlayAlways) {
    PlayingMode& mode = QVAppService::sharedInstance().IsPlayingMode;
    AddPart<QVSpawn>({}, {2, 1, 2});
    Node& eye = Node::Create("Eye");
    eye.SetTag(std::string(render::Camera::kMainTag));
    eye.AddComponent<render::Camera>();
    eye.SetPositionAndRotation({7, 8, 9}, Quaternion::Euler(30, 45, 0));
    const auto start = [] { return StartSpawnHelper::GetStartPos(-1, SERVER_OWNER); };

    mode = PlayingMode::immediatelyPlay;
    const StartSpawnHelper::StartPos quick = start();
    EXPECT_THAT(quick.position, IsAt(7, 8, 9));
    // Quick play takes only the camera's turn about y and drops its pitch of 30, whereas runPlay
    // below keeps both.
    EXPECT_THAT(quick.rotation.EulerAngles(), IsWithin(0.01f, Vector3{0, 45, 0}));
    EXPECT_EQ(quick.forceFiledDuration, 0);
    EXPECT_EQ(mode, PlayingMode::normalPlay);
    EXPECT_EQ(start().position.y, 0.5f) << "the next start is on the spawn point";

    mode = PlayingMode::runPlay;
    for (int i = 0; i < 2; ++i) {
        EXPECT_THAT(start().position, IsAt(7, 8, 9));
        EXPECT_THAT(start().rotation.EulerAngles(), IsWithin(0.01f, Vector3{30, 45, 0}));
    }
    mode = PlayingMode::nonePlay;
    EXPECT_THAT(start().position, IsAt(0, 5, 0));
    // With no active camera, runPlay falls back to (0, 5, 0) and not to the spawn point, which is
    // still there.
    eye.SetActive(false);
    mode = PlayingMode::runPlay;
    EXPECT_THAT(start().position, IsAt(0, 5, 0));
    // The mode outlives this test, so it is put back for those that run later in the process.
    mode = PlayingMode::normalPlay;
}

}  // namespace
}  // namespace qv
