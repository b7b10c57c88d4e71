/*
 * Places colliders and bodies at known distances and asks the world for casts and overlaps, with
 * expected results worked out from the geometry. Many tests put shapes a few hundredths inside or
 * outside a surface, where a test against bounding boxes alone would answer wrongly. Others change
 * nodes, layers, scales or colliders and query without a step in between, so the query itself must
 * bring in the change. The `OverlapBodies` tests also compare with `Overlap`, which lists
 * colliders where the other lists bodies.
 */
#include <set>

#include "engine/physics/physics_test.h"
#include "engine/scene/pose_batch.h"

namespace qv::physics {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using QueryTest = PhysicsTest;

TEST_F(QueryTest, EveryCastAndOverlapMeetsEveryShapeAtItsSurface) {
    // All of them reach from x = 9 to x = 11.
    const Vector3 center(10, 0, 0);
    const Vector3 scale(2, 2, 2);
    const std::map<std::string, std::function<Collider&()>> shapes = {
        {"box", [&]() -> Collider& { return AddStatic(center, scale); }},
        {"sphere",
         [&]() -> Collider& {
             // A sphere stays round under an uneven scale: the greatest factor, 2, makes its
             // radius 1, which reaches x = 9 like the other shapes.
             return AddStatic<SphereCollider>(center, {1, 2, 1});
         }},
        {"capsule", [&]() -> Collider& { return AddStatic<CapsuleCollider>(center, scale); }},
        {"hull",
         [&]() -> Collider& {
             return AddStatic<MeshCollider>(center, {2, 3, 2}, CubeMesh(), true);
         }},
        {"mesh", [&]() -> Collider& { return AddStatic<MeshCollider>(center, scale, CubeMesh()); }},
        {"mirrored", [&]() -> Collider& {
             // The negative scale turns the triangles inside out, yet the normal must still point
             // back at the ray.
             return AddStatic<MeshCollider>(center, {-2, 2, 2}, CubeMesh());
         }}};
    const auto volumesAt = [](float x) {
        // Every volume reaches 0.5 along x. The box has its long half of 0.5 along z and is turned
        // by 90 degrees, and the capsule lies along z, so its radius counts.
        return std::vector<Volume>{Sphere{{x, 0, 0}, 0.5f},
                                   Box{{x, 0, 0}, {0.2f, 0.2f, 0.5f}, Quaternion::Euler(0, 90, 0)},
                                   Capsule{{x, 0, -1}, {x, 0, 1}, 0.5f}};
    };
    for (const auto& [name, add] : shapes) {
        SCOPED_TRACE(name);
        Clear();
        Collider& collider = add();
        // The x and z scales are equal wherever they shape the collider, so a quarter turn about y
        // keeps the near surface at x = 9 while it takes the rotation into the test.
        collider.GetNode().SetEulerAngles({0, 90, 0});
        const Hit hit = TheWorld().Raycast({{}, Vector3::Right()}).value();
        EXPECT_EQ(hit.collider, &collider);
        EXPECT_THAT(hit.point, IsNear(Vector3(9, 0, 0), 1e-4f));
        EXPECT_THAT(hit.normal, IsNear(Vector3::Left(), 1e-4f));
        EXPECT_NEAR(collider.Raycast({{-5000, 0, 0}, Vector3::Right()}).value().distance, 5009, 0.01f);
        EXPECT_FALSE(TheWorld().Raycast({{}, Vector3::Right()}, 8.9f));
        // A ray that starts inside a shape does not hit it.
        EXPECT_FALSE(TheWorld().Raycast({center, Vector3::Right()}));

        for (const Volume& volume : volumesAt(0)) {
            // The direction has length 3, and the distance is still in metres: 9 less the volume's
            // reach of 0.5.
            const Hit swept = TheWorld().Cast(volume, {3, 0, 0}).value();
            EXPECT_NEAR(swept.distance, 8.5f, 0.005f);
            EXPECT_THAT(swept.normal, IsNear(Vector3::Left(), 0.02f));
            EXPECT_FALSE(TheWorld().Cast(volume, {1, 1, 0}));
        }
        // At 8.48 a volume ends at 8.98, a gap of 0.02 before the surface. At 8.52 it ends at
        // 9.02, as far inside.
        for (const Volume& volume : volumesAt(8.48f)) EXPECT_THAT(TheWorld().Overlap(volume), IsEmpty());
        for (const Volume& volume : volumesAt(8.52f)) {
            EXPECT_THAT(TheWorld().Overlap(volume), ElementsAre(&collider));
            // `Cast` passes over a collider that the volume already overlaps at its start, while
            // `CastAll` lists it at distance 0.
            EXPECT_FALSE(TheWorld().Cast(volume, Vector3::Right()));
            EXPECT_EQ(TheWorld().CastAll(volume, Vector3::Right()).at(0).distance, 0);
        }
    }
}

TEST_F(QueryTest, ACastBetweenTwoPoseBatchesOfTheSameBonesSeesTheFirstPoseAndOneAfterThemTheSecond) {
    // A body with a bone below it, and a part on the bone whose box rides on the body: an animated limb.
    Body& body = AddBody({0, 0, 0});
    body.SetKinematic(true);
    body.GetNode().GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    Node& bone = Node::Create("Bone", &body.GetNode());
    Node& part = Node::Create("Part", &bone);
    part.AddComponent<BoxCollider>();
    PoseBatchRecord record;
    const auto pose = [&](float x, bool castBetween) {
        {
            // The inner block ends this batch before the cast, and before the second batch begins
            // with the same record.
            PoseBatch animation(body.GetNode(), &record);
            animation.SetLocalPositionAndRotation(bone, {x, 0, 0}, {});
        }
        if (castBetween) {
            EXPECT_NEAR(TheWorld().Raycast({{x - 5, 0, 0}, Vector3::Right()}).value().distance, 4.5f, 1e-4f);
        }
        // The same bone moved again, as the retargeting moves it after the animation.
        PoseBatch shift(bone, &record);
        shift.SetLocalPositionAndRotation(bone, {x + 2, 0, 0}, {});
    };
    // The order covers going from no cast to a cast, a cast twice running, and back again, since
    // the record is kept from one round to the next.
    for (const bool castBetween : {false, true, true, false}) {
        SCOPED_TRACE(castBetween);
        const float x = castBetween ? 10.0f : 20.0f;
        pose(x, castBetween);
        // The box now stands at x + 2, its face at x + 1.5, which is 4.5 from the ray's start.
        // Left in the first pose, it would give 2.5.
        EXPECT_NEAR(TheWorld().Raycast({{x - 3, 0, 0}, Vector3::Right()}).value().distance, 4.5f, 1e-4f);
    }
}

TEST_F(QueryTest, ABatchThatScalesABoneAgainAfterACastGivesItsCollidersTheNewScale) {
    // A bone whose box has synced with the first batch's scale and waits again, moved, when a second batch of the same
    // frame scales the bone once more: the box must take the second scale, with or without the first batch's record.
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded);
        Clear();
        Node& root = Node::Create("Root");
        Node& bone = Node::Create("Bone", &root);
        bone.AddComponent<BoxCollider>();
        PoseBatchRecord record;
        const auto scale = [&](float size) {
            PoseBatch batch(root, recorded ? &record : nullptr);
            batch.SetLocalPositionAndRotation(bone, {}, {});
            batch.SetLocalScale(bone, Vector3::One() * size);
        };
        scale(2);
        EXPECT_NEAR(TheWorld().Raycast({{-10, 0, 0}, Vector3::Right()}).value().distance, 9, 1e-4f);
        // This moves the bone without touching its scale, so the box waits for a sync when the
        // next batch comes.
        bone.SetLocalPosition({0.5f, 0, 0});
        scale(4);
        // With a scale of 4 the face is at -2, 8 from the start. The old scale of 2 would give 9
        // again, as the batch puts the bone back at the origin.
        EXPECT_NEAR(TheWorld().Raycast({{-10, 0, 0}, Vector3::Right()}).value().distance, 8, 1e-4f);
    }
}

TEST_F(QueryTest, CastsStayExactOnAHugeFloor) {
    AddFloor();
    for (const Volume& volume :
         {Volume(Sphere{{400, 3, -300}, 0.5f}), Volume(Box{{400, 3, -300}, {0.3f, 0.5f, 0.3f}})}) {
        const Hit hit = TheWorld().Cast(volume, {3, -4, 0}).value();
        // The lowest point is 2.5 above the floor, and the direction (3, -4, 0) sinks by 0.8 per
        // metre, so the way is 2.5 / 0.8 = 3.125.
        EXPECT_NEAR(hit.distance, 2.5f / 0.8f, 0.002f);
        EXPECT_THAT(hit.normal, IsNear(Vector3::Up(), 0.01f));
    }
}

TEST_F(QueryTest, FiltersChooseByLayerAndTriggerAndSeeChangesAtOnce) {
    const Ray ray({}, Vector3::Forward());
    Collider& hidden = AddStatic({0, 0, 2});
    Collider& trigger = AddStatic({0, 0, 4});
    Body& body = AddBody({0, 0, 6});
    Simulate(kStep);
    // These changes come after the step, and no other step follows in the test.
    hidden.GetNode().SetLayer(2);
    trigger.SetTrigger(true);
    // The default filter leaves out layer 2 and hits triggers, so the ray goes through the box at
    // z = 2 and stops at the one at z = 4.
    EXPECT_EQ(TheWorld().Raycast(ray).value().collider, &trigger);
    EXPECT_EQ(TheWorld().Raycast(ray, 10, {kAllLayers}).value().collider, &hidden);
    EXPECT_EQ(TheWorld().Raycast(ray, 10, {.triggers = Triggers::Ignore}).value().body, &body);
    EXPECT_EQ(TheWorld().RaycastAll(ray).size(), 2u);

    body.GetNode().SetPosition({0, 0, 1});
    EXPECT_NEAR(TheWorld().Raycast(ray).value().distance, 0.5f, 1e-5f);
    body.GetNode().SetLocalScale({1, 1, 0.5f});
    // Halving the depth moves the near face from 0.5 to 0.75. The body's centre stays at z = 1.
    EXPECT_NEAR(TheWorld().Raycast(ray).value().distance, 0.75f, 1e-5f);
    // A ray without a direction hits nothing.
    EXPECT_FALSE(TheWorld().Raycast({{}, {}}));
    EXPECT_FALSE(World::Of(Scene::Create("Other")).Raycast(ray));

    // Among the colliders of bodies only.
    EXPECT_EQ(TheWorld().OverlapBodies(Sphere{{}, 8}, {kAllLayers}), std::vector<Body*>{&body});
    EXPECT_EQ(TheWorld().Overlap(Sphere{{}, 8}, {kAllLayers}).size(), 3u);
}

TEST_F(QueryTest, OverlapBodiesNamesEachBodyOnceThatAnyOfItsCollidersOverlaps) {
    const auto addCollider = [](Body& body, Vector3 local) {
        Node& node = Node::Create("", &body.GetNode());
        node.SetLocalPosition(local);
        node.AddComponent<BoxCollider>();
    };
    Body& many = AddBody({1, 0, 0});
    addCollider(many, {1, 0, 0});
    addCollider(many, {2, 0, 0});
    // Only its second collider lies within: the bounds of its first reach in, its shape not.
    Body& reaching = AddBody({4.2f, 4.2f, 0});
    addCollider(reaching, {0, -4.2f, 0});
    // Its box reaches the sphere's bounds, its shape not the sphere.
    Body& outside = AddBody({4.2f, 4.2f, 0.5f});
    AddStatic({});
    for (Body* body : {&many, &reaching, &outside}) body->SetKinematic(true);
    Simulate(kStep);

    const Sphere sphere{{}, 5};
    EXPECT_THAT(TheWorld().OverlapBodies(sphere, {kAllLayers}), UnorderedElementsAre(&many, &reaching));
    EXPECT_THAT(TheWorld().OverlapBodies(sphere, {kAllLayers}), UnorderedElementsAre(&many, &reaching))
        << "asked again";
    // Three colliders of `many`, one of `reaching` and the static one, which belongs to no body
    // and so is absent from the lists above.
    EXPECT_EQ(TheWorld().Overlap(sphere, {kAllLayers}).size(), 5u);
}

// A walk of the bodies meets those whose padded boxes reach the volume, and while the count of changes of the boxes
// on its layers stays, it meets the same ones: a body that moves within its padded box changes no box.
TEST_F(QueryTest, OverlapBodiesMeetsTheSameBodiesWhileTheBoxesOnItsLayersStay) {
    constexpr int kOtherLayer = 9;
    const QueryFilter filter{.layers = 1 << 0};
    Body& mine = AddBody({});
    // Its face is at 5.05, past the sphere by 0.05, which is less than the padding of its box.
    Body& near = AddBody({5.55f, 0, 0});
    Body& elsewhere = AddBody({30, 0, 0});
    elsewhere.GetNode().SetLayer(kOtherLayer);
    for (Body* body : {&mine, &near, &elsewhere}) body->SetKinematic(true);
    Simulate(kStep);
    const Sphere sphere{{}, 5};
    size_t met = 0;
    // `mine` is in the result but not in `met`, which here counts the one other body that the walk
    // came upon.
    EXPECT_THAT(TheWorld().OverlapBodies(sphere, filter, &mine, met), ElementsAre(&mine));
    EXPECT_EQ(met, 1u) << "the body whose padded box reaches the sphere, though its shape does not";
    uint64_t changes = TheWorld().BodyChanges(filter);
    const auto changed = [&] { return std::exchange(changes, TheWorld().BodyChanges(filter)) != changes; };

    // The move of 0.02 stays within the padding. No step runs from here on, so moves and layer
    // changes must show as soon as the count is asked for.
    near.SetPosition({5.57f, 0, 0});
    elsewhere.SetPosition({40, 0, 0});
    EXPECT_FALSE(changed()) << "moved within its padded box, and on a layer that the walk passes over";
    near.SetPosition({20, 0, 0});
    EXPECT_TRUE(changed()) << "moved away";
    EXPECT_THAT(TheWorld().OverlapBodies(sphere, filter, &mine, met), ElementsAre(&mine));
    EXPECT_EQ(met, 0u);
    EXPECT_FALSE(changed());
    elsewhere.GetNode().SetLayer(0);
    EXPECT_TRUE(changed()) << "come to the walk's layers";
    Body& made = AddBody({40, 0, 0});
    EXPECT_TRUE(changed()) << "made";
    made.GetNode().SetLayer(kOtherLayer);
    EXPECT_TRUE(changed()) << "gone to another layer";
    // The body has left the walk's layers, so even a long move no longer changes their count.
    made.SetPosition({50, 0, 0});
    EXPECT_FALSE(changed()) << "moved there";
}

TEST_F(QueryTest, OverlapBodiesNamesEveryBodyThatItMeetsHoweverManyThereAre) {
    // Far more bodies than the query keeps at hand, some of them only near the sphere, on a grid of boxes.
    for (int x = -4; x <= 4; ++x) {
        for (int z = -4; z <= 4; ++z) AddBody({x * 1.5f, 0, z * 1.5f}).SetKinematic(true);
    }
    Simulate(kStep);
    for (const float radius : {0.2f, 2.5f, 3.5f, 4.9f, 9.0f}) {
        SCOPED_TRACE(radius);
        const Sphere sphere{{0.3f, 0, 0.1f}, radius};
        std::vector<Body*> expected;
        // Every body here has a single collider, so the list of colliders names each body once and
        // can serve as the expected result.
        for (Collider* collider : TheWorld().Overlap(sphere, {kAllLayers}))
            expected.push_back(collider->AttachedBody());
        // Guards the test itself: two empty lists would match, and the larger radii must find
        // enough bodies for the case in the test's name.
        ASSERT_GT(expected.size(), radius < 3 ? 0u : 16u);
        EXPECT_THAT(TheWorld().OverlapBodies(sphere, {kAllLayers}), UnorderedElementsAreArray(expected));
    }
}

TEST_F(QueryTest, OverlapBodiesFindsABodyByTheLayerOfTheColliderThatOverlapsAsItsCollidersChange) {
    const auto addCollider = [](Body& body, Vector3 local, int layer, bool trigger = false) -> Node& {
        Node& node = Node::Create("", &body.GetNode());
        node.SetLocalPosition(local);
        node.SetLayer(layer);
        node.AddComponent<BoxCollider>().SetTrigger(trigger);
        return node;
    };
    // One body with colliders on three layers, one of them a trigger, and one on a single layer.
    Body& mixed = AddBody({});
    mixed.GetNode().SetLayer(1);
    Node& side = addCollider(mixed, {0, 0, 3}, 3);
    addCollider(mixed, {0, 0, -3}, 5, true);
    Body& plain = AddBody({6, 0, 0});
    plain.GetNode().SetLayer(1);
    Body& lone = AddBody({-6, 0, 0});
    lone.GetNode().SetLayer(4);
    for (Body* body : {&mixed, &plain, &lone}) body->SetKinematic(true);
    Simulate(kStep);

    // Makes a mask with one bit per layer: 0, 2 and 6 give 1 + 4 + 64 = 69.
    const auto layers = [](std::initializer_list<int> list) {
        int32_t bits = 0;
        for (const int layer : list) bits |= 1 << layer;
        return bits;
    };
    struct Row {
        std::string_view name;
        Volume volume;
        int32_t layers;
        Triggers triggers;
        std::vector<Body*> found;
    };
    const auto expectRows = [&](std::string_view after, std::initializer_list<Row> rows) {
        for (const Row& row : rows) {
            EXPECT_THAT(TheWorld().OverlapBodies(row.volume, {row.layers, row.triggers}),
                        ::testing::UnorderedElementsAreArray(row.found))
                << after << ": " << row.name;
        }
    };
    const Sphere all{{}, 20};
    // This sphere reaches from z = 2.4 to 3.6, and the body's own box ends at 0.5, so of the
    // body's colliders it overlaps the side one alone. The body must not be found here by the
    // layer of another collider.
    const Sphere atSide{{0, 0, 3}, 0.6f};
    const Box boxAtSide{{0, 0, 3}, {0.6f, 0.6f, 0.6f}, {}};
    expectRows("as made", {
                              {"all, on the first layer", all, layers({1}), Triggers::Hit, {&mixed, &plain}},
                              {"all, on the side's layer", all, layers({3}), Triggers::Hit, {&mixed}},
                              {"all, on the trigger's layer", all, layers({5}), Triggers::Hit, {&mixed}},
                              {"all, on the trigger's layer without triggers", all, layers({5}), Triggers::Ignore, {}},
                              {"all, on other layers", all, layers({0, 2, 6}), Triggers::Hit, {}},
                              {"all, on the lone body's layer", all, layers({4}), Triggers::Hit, {&lone}},
                              {"at the side, on the first layer", atSide, layers({1}), Triggers::Hit, {}},
                              {"at the side, on its layer", atSide, layers({3}), Triggers::Hit, {&mixed}},
                              {"a box at the side, on the first layer", boxAtSide, layers({1}), Triggers::Hit, {}},
                              {"a box at the side, on its layer", boxAtSide, layers({3}), Triggers::Hit, {&mixed}},
                          });

    // The layer changes on the child node while its body stays on layer 1, so the body has to be
    // found by the new layer and no longer by the old one.
    side.SetLayer(7);
    expectRows("the side on another layer",
               {
                   {"at the side, on its old layer", atSide, layers({3}), Triggers::Hit, {}},
                   {"at the side, on its layer", atSide, layers({7}), Triggers::Hit, {&mixed}},
                   {"all, on its old layer", all, layers({3}), Triggers::Hit, {}},
               });

    // The lone body moves while the queries look at none of its layers.
    side.SetLocalPosition({0, 0, 60});
    lone.GetNode().SetPosition({-60, 0, 0});
    // The side is now 60 from its body. It must be found there and nowhere near the body, and the
    // query for layer 4 must notice the lone body's move although the ones before it did not ask
    // for that layer.
    expectRows("the side moved far out on its body",
               {
                   {"where it was", atSide, layers({7}), Triggers::Hit, {}},
                   {"all, on the first layer", all, layers({1}), Triggers::Hit, {&mixed, &plain}},
                   {"where it is", Sphere{{0, 0, 60}, 0.6f}, layers({7}), Triggers::Hit, {&mixed}},
                   {"all, on its layer", all, layers({7}), Triggers::Hit, {}},
                   {"the lone body where it was", all, layers({4}), Triggers::Hit, {}},
                   {"the lone body where it is", Sphere{{-60, 0, 0}, 1}, layers({4}), Triggers::Hit, {&lone}},
               });

    ColliderOf(plain).DestroyImmediate();
    // Colliders of a disabled body name no body, though their nodes remain. The lone body is at x
    // = -60, outside the sphere of 20, so the result is empty.
    mixed.SetEnabled(false);
    expectRows("the plain body without its collider and the other without its body",
               {{"all, on every layer", all, kAllLayers, Triggers::Hit, {}}});
    // The new collider goes on the same node, which is still on layer 1.
    plain.GetNode().AddComponent<BoxCollider>();
    mixed.SetEnabled(true);
    expectRows("both again",
               {{"all, on the first layer", all, layers({1}), Triggers::Hit, {&mixed, &plain}},
                {"far, on the side's layer", Sphere{{0, 0, 60}, 0.6f}, layers({7}), Triggers::Hit, {&mixed}}});
}

TEST_F(QueryTest, ASphereFindsWhatItsSurfaceReachesNotWhatTheTreesBoxesReach) {
    struct Row {
        std::string_view name;
        std::function<Collider&(Vector3 at)> add;
        Vector3 at;  ///< From the sphere's centre; its radius is 5.
        bool overlaps;
    };
    const auto box = [](float degrees = 0) {
        return [degrees](Vector3 at) -> Collider& {
            Collider& added = AddStatic(at);
            added.GetNode().SetEulerAngles({0, 0, degrees});
            return added;
        };
    };
    const auto ball = [](Vector3 at) -> Collider& { return AddStatic<SphereCollider>(at); };
    const auto mesh = [](float scale) {
        return [scale](Vector3 at) -> Collider& {
            return AddStatic<MeshCollider>(at, Vector3::One() * scale, CubeMesh());
        };
    };
    // The margins are small on purpose. A face at 5.45 - 0.5 = 4.95 is in and one at 5.05 is out.
    // In the corner, a box at 4.2 has its edge at 3.7 · √2 = 5.23, one at 3.9 at 4.81. The box
    // turned by 45 degrees at (4, 4) has its face at 5.66 - 0.5 = 5.16, while its bounds come as
    // near as 4.66. A mesh counts by its surface, so a sphere inside the cube of 20 touches
    // nothing.
    const Row rows[] = {
        {"well within", box(), {2, 1, 0}, true},
        {"across the surface", box(), {5.3f, 0, 0}, true},
        {"a face just within", box(), {5.45f, 0, 0}, true},
        {"a face just beyond", box(), {5.55f, 0, 0}, false},
        {"in a corner of the sphere's bounds", box(), {4.2f, 4.2f, 0}, false},
        {"nearer in that corner", box(), {3.9f, 3.9f, 0}, true},
        {"turned, a face beyond though its bounds reach in", box(45), {4, 4, 0}, false},
        {"turned, an edge reaching in", box(45), {5.6f, 0, 0}, true},
        {"a ball beyond in the corner", ball, {3.9f, 3.9f, 0}, false},
        {"a ball within in the corner", ball, {3.7f, 3.7f, 0}, true},
        {"a mesh wholly within", mesh(1), {1, 0, 0}, true},
        {"a mesh whose surface lies all round the sphere", mesh(20), {}, false},
    };
    // The second centre repeats the rows far from the origin, where floats are coarser. The
    // tightest row, the ball at 5.515 - 0.5 = 5.015, must still come out right.
    for (const Vector3 center : {Vector3(), Vector3(3000, 40, -2000)}) {
        for (const auto& [name, add, at, overlaps] : rows) {
            SCOPED_TRACE(fmt::format("{} about {}", name, Describe(center)));
            Clear();
            Collider& collider = add(center + at);
            // The body is added to the collider's node afterwards, so that one row can check both
            // the list of bodies and that of colliders.
            Body& body = collider.GetNode().AddComponent<Body>();
            body.SetKinematic(true);
            Simulate(kStep);
            const Sphere sphere{center, 5};
            EXPECT_EQ(TheWorld().OverlapBodies(sphere, {kAllLayers}),
                      overlaps ? std::vector<Body*>{&body} : std::vector<Body*>{});
            EXPECT_EQ(TheWorld().Overlap(sphere, {kAllLayers}),
                      overlaps ? std::vector<Collider*>{&collider} : std::vector<Collider*>{});
        }
    }
}

TEST_F(QueryTest, ABodyThatSlidesByLessThanItsPaddingIsStillFoundAtEachCornerOfEachCollider) {
    Body& body = AddBody({});
    body.SetKinematic(true);
    std::vector<Node*> parts{&body.GetNode()};
    for (const Vector3 local : {Vector3(1.5f, 0, 0), Vector3(0, 0, -2)}) {
        Node& node = *parts.emplace_back(&Node::Create("", &body.GetNode()));
        node.SetLocalPosition(local);
        node.AddComponent<BoxCollider>();
    }
    // A probe just inside each corner of a unit cube finds it only while the tree's box holds it.
    const auto expectFound = [&](const std::string& after) {
        for (Node* part : parts) {
            // The probes are centred 0.49 from the middle of the part on each axis and reach
            // 0.495, so they stay inside a face at 0.5. A tree box that lags behind on one side
            // loses the corners there.
            for (const Vector3 corner : Bounds({}, Vector3::One() * 0.98f).Corners()) {
                const Sphere probe{part->TransformPoint(corner), 0.005f};
                EXPECT_THAT(TheWorld().Overlap(probe, {kAllLayers}), Contains(part->GetComponent<Collider>()))
                    << after << ": corner " << Describe(corner);
                EXPECT_EQ(TheWorld().OverlapBodies(probe, {kAllLayers}), std::vector<Body*>{&body})
                    << after << ": corner " << Describe(corner);
            }
        }
    };
    // Each placing waits out a run of them, so the boxes in the broad phase reach no further ahead than padded.
    const auto slide = [&](const std::string& what, Vector3 by, int times, float degrees = 0, Vector3 partMoves = {}) {
        for (int i = 1; i <= times; ++i) {
            // Only the last part moves on the body by itself. It does so before the body is
            // placed, so both moves fall into the same placing.
            parts[2]->SetLocalPosition(parts[2]->LocalPosition() + partMoves);
            Node& node = body.GetNode();
            // The turn is about the body's own centre. At 3 degrees the part 2 m out travels about
            // 0.1 m, while the body's box hardly moves.
            node.SetPositionAndRotation(node.Position() + by,
                                        Quaternion::AngleAxis(degrees, Vector3::Up()) * node.Rotation());
            Simulate(kStep * 6);
            expectFound(fmt::format("{}, placing {}", what, i));
        }
    };
    Simulate(kStep);
    // Ten moves add up to 0.6. The twenty back go 1.2 the other way, past the start, so the room
    // is used up on both sides.
    slide("slid further than its padding in small moves", {0.06f, 0, 0}, 10);
    slide("slid back", {-0.06f, 0, 0}, 20);
    slide("turned a little at each slide", {0, 0, 0.02f}, 20, 3);
    slide("turned where it stands", {}, 20, 3);
    body.GetNode().SetRotation(Quaternion::AngleAxis(30, Vector3::Up()));
    slide("turned, then slid", {0, 0, 0.06f}, 10);
    // The part keeps to its box, with less room left toward +y than the others have.
    parts[1]->SetLocalPosition(parts[1]->LocalPosition() + Vector3(0, 0.08f, 0));
    Simulate(kStep * 6);
    // This part has now risen by 0.08 + 0.095 = 0.175, the others by 0.095. Room reckoned for the
    // body as a whole, without the part's own move, would leave the part's top corners out.
    slide("one collider moved on the body, then slid toward it", {0, 0.095f, 0}, 1);
    // The part rises by its own 0.03 on top of the body's, 0.6 after ten placings, against 0.3 for
    // the rest.
    slide("a collider moved on the body at each placing", {0, 0.03f, 0}, 10, 0, {0, 0.03f, 0});
}

TEST_F(QueryTest, ABodyThatTurnsIsStillFoundAtEachCornerAfterItsCollidersComeGoMoveAndGrow) {
    Body& body = AddBody({});
    body.SetKinematic(true);
    std::vector<Node*> parts{&body.GetNode()};
    const auto addPart = [&](Vector3 local) -> Node& {
        Node& node = *parts.emplace_back(&Node::Create("", &body.GetNode()));
        node.SetLocalPosition(local);
        node.AddComponent<BoxCollider>();
        return node;
    };
    // Two parts on the axis that it turns about, whose boxes never need to move until they change.
    Node& goes = addPart({0, 1.5f, 0});
    Node& movesOut = addPart({0, -1.5f, 0});
    Node& grows = addPart({0, 0, -1.5f});
    // At 4 m from the axis this part travels about 0.2 m with each turn of 3 degrees, far more
    // than the others.
    addPart({4, 0, 0});
    const auto expectFound = [&](const std::string& after) {
        for (Node* part : parts) {
            for (const Vector3 corner : Bounds({}, Vector3::One() * 0.98f).Corners()) {
                const Sphere probe{part->TransformPoint(corner), 0.005f};
                EXPECT_THAT(TheWorld().Overlap(probe, {kAllLayers}), Contains(part->GetComponent<Collider>()))
                    << after << ": corner " << Describe(corner) << " of the part at " << Describe(part->Position());
                EXPECT_EQ(TheWorld().OverlapBodies(probe, {kAllLayers}), std::vector<Body*>{&body})
                    << after << ": corner " << Describe(corner) << " of the part at " << Describe(part->Position());
            }
        }
    };
    const auto turn = [&](const std::string& what) {
        for (int i = 1; i <= 20; ++i) {
            body.GetNode().SetRotation(Quaternion::AngleAxis(3, Vector3::Up()) * body.GetNode().Rotation());
            Simulate(kStep * 6);
            expectFound(fmt::format("{}, turn {}", what, i));
        }
    };
    Simulate(kStep);
    turn("turned as it was made");

    // The last collider takes the place of the one that goes in the body's list of them.
    parts.erase(std::ranges::find(parts, &goes));
    // Read while the node still exists. The part lies on the axis, so the turns have not moved it
    // and nothing else comes to this place.
    const Vector3 gone = goes.Position();
    goes.DestroyImmediate();
    // The part leaves the axis, so from now on each turn carries it along, where before it merely
    // spun in place.
    movesOut.SetLocalPosition({0, -1.5f, 4});
    // The probes go through the node's transform, so they move out to the corners of the grown
    // box, 0.98 from its centre on each axis.
    grows.SetLocalScale(Vector3::One() * 2);
    addPart({0, 0, 3});
    Simulate(kStep * 6);
    EXPECT_THAT(TheWorld().Overlap(Sphere{gone, 0.1f}, {kAllLayers}), IsEmpty());
    EXPECT_THAT(TheWorld().OverlapBodies(Sphere{gone, 0.1f}, {kAllLayers}), IsEmpty());
    expectFound("after the changes");
    turn("turned after the changes");
}

TEST_F(QueryTest, ResultsAreCappedAndTheNearestIsStillFound) {
    // The boxes are added from the farthest to the nearest, so the nearest one, at z = 2 with its
    // face at 1.5, comes last. A query that stopped at the cap in the order of adding would miss
    // it.
    for (int i = 1500; i > 0; --i) AddStatic({0, 0, 2.0f * i});
    EXPECT_EQ(TheWorld().RaycastAll({}).size(), kMaxQueryResults);
    EXPECT_EQ(TheWorld().Overlap(Sphere{{}, 5000}).size(), kMaxQueryResults);
    EXPECT_NEAR(TheWorld().Raycast({}).value().distance, 1.5f, 1e-5f);
}

TEST_F(QueryTest, OverlapBodiesCapsTheBodiesAndNotTheirColliders) {
    // Each body's second collider lies on the far side, among the others' first ones.
    std::set<Body*> bodies;
    for (int i = 0; i < 1100; ++i) {
        Body& body = AddBody({0, 0, 2.0f * static_cast<float>(i)});
        body.SetKinematic(true);
        Node& far = Node::Create("", &body.GetNode());
        // In world space the second collider is at 2i + 2201 - 4i = 2201 - 2i, from 2201 down to
        // 3. These odd places lie between the even ones of the first colliders, so neighbours in
        // space mostly belong to different bodies.
        far.SetLocalPosition({0, 0, 2200 - 4.0f * static_cast<float>(i) + 1});
        far.AddComponent<BoxCollider>();
        bodies.insert(&body);
    }
    const std::vector<Body*> found = TheWorld().OverlapBodies(Sphere{{}, 5000}, {kAllLayers});
    // The sphere holds 2200 colliders of 1100 bodies. A cap that counted colliders would return
    // fewer bodies than this once some were met twice.
    EXPECT_EQ(found.size(), kMaxQueryResults);
    EXPECT_EQ(std::set<Body*>(found.begin(), found.end()).size(), found.size()) << "each body once";
    EXPECT_TRUE(std::ranges::all_of(found, [&](Body* body) { return bodies.contains(body); }));
}

TEST_F(QueryTest, AMeshSwitchesBetweenItsTrianglesAndItsHullAndDropsBadTriangles) {
    // A valley along z, then triangles with a bad index, a bad vertex and no area.
    const Vector3 vertices[] = {{0, 0, -1}, {0, 0, 1}, {1, 1, 0}, {-1, 1, 0}, {NAN, 0, 0}};
    // The first two triangles are sound. Then come one with index 9 of 5 vertices, one with the
    // NaN vertex, one that uses vertex 2 twice, and a lone index that completes no triangle. Six
    // indices are left.
    const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 0, 1, 9, 0, 1, 4, 2, 2, 3, 0};
    MeshCollider& valley = AddStatic<MeshCollider>({}, Vector3::One(), CollisionMesh(vertices, indices));
    EXPECT_EQ(valley.Mesh().Indices().size(), 6u);
    const Ray down({0.25f, 5, 0}, Vector3::Down());
    // The side of the valley rises as y = x, so the ray at x = 0.25 meets it at 0.25. The hull
    // closes the valley over with the edge between its two upper vertices, at y = 1.
    EXPECT_NEAR(TheWorld().Raycast(down).value().point.y, 0.25f, 1e-4f);
    valley.SetConvex(true);
    EXPECT_NEAR(TheWorld().Raycast(down).value().point.y, 1, 1e-4f);
    // An empty mesh leaves the collider with nothing to hit, even while it is set to convex.
    valley.SetMesh({});
    EXPECT_FALSE(TheWorld().Raycast(down));
}

}  // namespace
}  // namespace qv::physics
