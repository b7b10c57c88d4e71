/*
 * Tests how placed entities work with their engine nodes: the boxes measured around meshes,
 * particles and canvases, the link between a node and its entity, and physics ownership across
 * joints. The fixture installs a fake synchronisation host in the object hooks. That host keeps
 * one network owner for every object, so a change made through one entity is seen through another.
 * Cubes are put straight on nodes, so the helper marks the cached bounds stale by hand.
 */
#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/node_bounds.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "engine/effects/particle_system.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "fixtures/render/stage.h"
#include "stand_ins.h"

namespace qv {
class PySyncNeedSyncData {};
}  // namespace qv

namespace qv::test {
namespace {

// Attach hands the same data address to whichever object asks, and a non-null address is what
// counts as synchronised. Without it the owner reads as kNoNetworkOwner, whatever networkOwner
// holds.
class FakeSyncHost : public PhysicsSyncHost {
public:
    void Attach(QVSceneInfo& object, Component*) override { object.SetSyncNetComponent(&data); }
    void Detach(QVSceneInfo& object) override { object.SetSyncNetComponent(nullptr); }
    void NoteInteraction(QVSceneInfo&) override {}
    int32_t GetNetworkOwner(const QVSceneInfo& object) const override {
        return object.GetSyncNetComponent(true) ? networkOwner : kNoNetworkOwner;
    }
    void SetNetworkOwner(QVSceneInfo&, int32_t playerId) override { networkOwner = playerId; }
    int32_t LocalPlayerId() const override { return 3; }

    PySyncNeedSyncData data;
    int32_t networkOwner = kServerNetworkOwner;
};

class SceneInfoTest : public ObjectModelTest {
protected:
    SceneInfoTest() { ObjectHooks::Get().physicsSync = &host; }

    static void AddCube(Node& node) {
        render::Geometry geometry;
        geometry.positions = {Vector3::One() * -0.5f, Vector3::One() * 0.5f};
        node.AddComponent<render::MeshRenderer>().mesh = std::make_shared<render::Mesh>(std::move(geometry));
    }

    static Part& Cube(const QVEntity& parent, Vector3 position) {
        Part& part = Spawn<Part>(parent);
        part.Transform.SetPosition(position);
        AddCube(*part.GetGameObject());
        BoundsUtils::SetGameEntityBoundCacheDirty(&part);
        return part;
    }

    static void Join(QVSceneInfo& from, QVSceneInfo& to) {
        Joint& joint = Spawn<Joint>(from);
        joint.from = &from;
        joint.to = &to;
        // The joint is entered at both ends so that a search can cross it either way, and both
        // ends are synchronised because the search does not pass an object that is not.
        for (QVSceneInfo* end : {&from, &to}) {
            end->AddRelateJoint(joint);
            end->AddPhySyncNetComponent(nullptr);
        }
    }

    FakeSyncHost host;
};

TEST_F(SceneInfoTest, MeshBoundsHoldTheOriginAndSkipInactiveNodes) {
    Node& top = Node::Create();
    Node& child = Node::Create("", &top);
    child.SetLocalPosition({5, 0, 0});
    AddCube(child);
    // The cube alone spans x from 4.5 to 5.5; the box starts at 0 because it also holds the top
    // node's own origin.
    EXPECT_EQ(GameObjectExtensions::CalculateMeshBounds(top),
              Bounds::FromMinMax({0, -0.5f, -0.5f}, {5.5f, 0.5f, 0.5f}));
    child.SetActive(false);
    EXPECT_EQ(GameObjectExtensions::CalculateMeshBounds(top), Bounds());
}

TEST_F(SceneInfoTest, AThumbnailFramesWhatIsDrawnButNoDecal) {
    Node& top = Node::Create();
    std::vector<Node*> cubes;
    for (const float x : {5.0f, 7.0f, 20.0f}) {
        cubes.push_back(&Node::Create("", &top));
        cubes.back()->SetLocalPosition({x, 0, 0});
        AddCube(*cubes.back());
    }
    cubes[1]->SetActive(false);
    cubes[2]->GetComponent<render::MeshRenderer>()->mesh->name = "DealMesh";
    // The inactive cube at 7 counts and the one at 20 is left out by its mesh's name, so x runs
    // from 4.5 to 7.5: centre 6, size 3.
    const auto drawn = GameObjectExtensions::CalculateBounds(top, EAssetType::Model);
    EXPECT_EQ(drawn.bounds, Bounds({6, 0, 0}, {3, 1, 1}));
    EXPECT_THAT(drawn.nodes, ElementsAre(cubes[0], cubes[1]));
}

TEST_F(SceneInfoTest, OnlyAThumbnailOfAParticleEffectFramesParticlesThoughTheirNodeBelongsToNoEntity) {
    const test::Stage stage;
    Node& top = Node::Create();
    Node& cube = Node::Create("", &top);
    AddCube(cube);
    Node& halo = Node::Create("Halo", &top);
    halo.SetLocalPosition({50, 0, 0});
    halo.AddComponent<effects::ParticleSystem>(stage.renderer);

    const auto model = GameObjectExtensions::CalculateBounds(top, EAssetType::Model);
    EXPECT_THAT(model.nodes, ElementsAre(&cube));
    EXPECT_EQ(model.bounds, Bounds({}, Vector3::One()));
    EXPECT_THAT(GameObjectExtensions::CalculateBounds(top, EAssetType::Particle).nodes,
                testing::UnorderedElementsAre(&cube, &halo));
}

TEST_F(SceneInfoTest, AThumbnailTakesTheActiveWorldCanvasesAlongInAnEmptyBoxAtTheNode) {
    Node& top = Node::Create();
    const auto canvasOn = [&](ui::RenderMode mode, bool active) -> Node& {
        Node& holder = Node::Create("", &Node::Create("", &top));
        holder.AddComponent<ui::Canvas>().SetRenderMode(mode);
        holder.SetActive(active);
        return holder;
    };
    Node& plate = canvasOn(ui::RenderMode::World, true);
    canvasOn(ui::RenderMode::World, false);
    canvasOn(ui::RenderMode::ScreenOverlay, true);
    top.AddComponent<ui::Canvas>().SetRenderMode(ui::RenderMode::World);
    top.SetPosition({1, 2, 3});
    const auto drawn = GameObjectExtensions::CalculateUIBounds(top);
    // Of the four canvases the inactive one and the overlay drop out. The two left add no size:
    // the box is a point at top's position.
    EXPECT_EQ(drawn.bounds, Bounds({1, 2, 3}, {}));
    EXPECT_THAT(drawn.nodes, testing::UnorderedElementsAre(&top, &plate));
    // They are not framed as what the object draws.
    const auto framed = GameObjectExtensions::CalculateBounds(top, EAssetType::Model);
    EXPECT_THAT(framed.nodes, testing::IsEmpty());
    EXPECT_EQ(framed.bounds, Bounds({1, 2, 3}, {}));
}

TEST_F(SceneInfoTest, ABoxUnderAMatrixMovesItsCentreAndGrowsToHoldItsTurnedCorners) {
    const Bounds box({1, 0, 0}, {2, 4, 6});
    const Matrix4x4 placement = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 90), {2, 1, 1});
    const Bounds placed = BoundsUtils::TransformBounds(placement, box);
    // Scaling first gives centre (2, 0, 0) and size (4, 4, 6). The quarter turn about z takes the
    // centre to (0, 2, 0) and swaps the x and y sizes, and the move then gives (1, 4, 3).
    EXPECT_THAT(placed.center, IsAt(1, 4, 3));
    EXPECT_THAT(placed.Size(), IsAt(4, 4, 6));
    // Turned by 45 degrees, a unit cube needs the diagonal on both axes of the turn.
    const Bounds turned =
        BoundsUtils::TransformBounds(Matrix4x4::Rotate(Quaternion::Euler(0, 0, 45)), Bounds({}, {1, 1, 1}));
    EXPECT_THAT(turned.Size(), IsAt(std::sqrt(2.0f), std::sqrt(2.0f), 1));
}

TEST_F(SceneInfoTest, TreeBoundsAreLocalAndCachedUntilTheTreeChanges) {
    Part& part = Cube(Workspace(), {10, 0, 0});
    Folder& folder = Spawn<Folder>(part);
    Part& child = Cube(folder, {12, 0, 0});
    // Relative to part, its own cube spans x from -0.5 to 0.5 and the child's from 1.5 to 2.5:
    // centre 1, size 3. The camera point is that centre in the world, 10 + 1.
    EXPECT_EQ(part.GetBounds(), Bounds({1, 0, 0}, {3, 1, 1}));
    EXPECT_THAT(part.GetCameraFollowPoint(), IsAt(11, 0, 0));
    EXPECT_THAT(part.GetSubjectAllMarginCenter()[3], IsAt(8.65f, 0, 0));
    EXPECT_TRUE(part.IsSubjectChildPart(&child) && !child.IsSubjectChildPart(&part));

    // Moving a child does not drop the cache, so the old size of 3 is still reported.
    child.Transform.SetPosition({14, 0, 0});
    EXPECT_THAT(part.GetBounds().Size(), IsAt(3, 1, 1));
    // A new part in the tree does drop it. The recount also picks up the earlier move: x now runs
    // from -0.5 to 4.5 and z from -0.5 to 1.5.
    Cube(folder, {10, 0, 1});
    EXPECT_THAT(part.GetBounds().Size(), IsAt(5, 1, 2));

    // Reached through the node, the same cache answers; a node of no entity has none.
    EXPECT_EQ(BoundsUtils::CalculateMeshBounds(part.GetGameObject()), part.GetBounds());
    EXPECT_EQ(BoundsUtils::CalculateMeshBounds(part.GetGameObject(), false), Bounds({}, {1, 1, 1}));
    EXPECT_EQ(BoundsUtils::CalculateMeshBounds(&Node::Create()), Bounds());
    EXPECT_EQ(BoundsUtils::CalculateMeshBounds(nullptr), Bounds());
}

TEST_F(SceneInfoTest, ANodeLeadsToItsEntityUntilItIsPutAwayOrTheEntityGoes) {
    Part& part = Spawn<Part>(Workspace());
    const Handle<Node> first = part.GetGameObject();
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(first.Get()), &part);
    // Putting the node away destroys it, so a raw pointer kept from before would dangle; the
    // handle turns false instead. GetGameObject then builds a new node and links it.
    part.PutNodeAwayUntilUsed();
    EXPECT_FALSE(first);
    Node& remade = *part.GetGameObject();
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(&remade), &part);
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(&remade.Clone()), nullptr);

    // A node made for an entity that sleeps is its caller's, and outlives it.
    Part& sleeper = Spawn<Part>(Root(FrameWorkType::ServerStorage));
    sleeper.Transform.SetPosition({1, 2, 3});
    Node& kept = EngineObjectFactory::CreateGo(sleeper);
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(&kept), &sleeper);
    EXPECT_EQ(kept.Name(), sleeper.Name() + std::to_string(sleeper.GetGuid()));
    EXPECT_THAT(kept.Position(), IsAt(1, 2, 3));
    sleeper.Destroy();
    EXPECT_FALSE(kept.IsDestroyed());
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(&kept), nullptr);
    EngineObjectFactory::CleanEntityLink(remade);
    EXPECT_EQ(GameObjectExtensions::GetQVEntity(&remade), nullptr);
}

TEST_F(SceneInfoTest, AnotherEntitysNodeSurvivesTheOneItHungUnder) {
    Assembly& assembly = Spawn<Assembly>(Workspace());
    assembly.Transform.SetPosition({0, 5, 0});
    Part& part = Cube(Workspace(), {1, 2, 3});
    // The plain node belongs to no entity and goes with the assembly's node. Part's node hangs
    // below it and has to come out alive, with its world position kept.
    const Handle<Node> plain = Node::Create("", assembly.GetGameObject());
    part.GetGameObject()->SetParent(plain.Get());
    assembly.Destroy();
    EXPECT_FALSE(plain);
    ASSERT_TRUE(part.GetGameObject());
    EXPECT_THAT(part.Transform.Position(), IsAt(1, 2, 3));
}

TEST_F(SceneInfoTest, SynchronisationAppliesARecordedOwnerOnce) {
    Part& part = Spawn<Part>(Workspace(), "P");
    EXPECT_FALSE(part.IsOwnAuthority());
    part.AddPhySyncNetComponent(nullptr);
    EXPECT_TRUE(part.IsOwnAuthority());

    log.Take();
    part.DestroyPhySyncComponent(true);
    // Set while the part is not synchronised, the owner waits in the properties. The two writes
    // report three keys, 195.0 to 195.2.
    part.Authority.IsAuto.Set(false);
    part.Authority.PlayerId.Set(3);
    EXPECT_THAT(log.Take(), ElementsAre("property P 195.0", "property P 195.1", "property P 195.2"));
    part.AddPhySyncNetComponent(nullptr);
    // Attaching hands the recorded player 3 to the host and turns IsAuto back on, so the record is
    // used up.
    EXPECT_FALSE(part.IsServerAuthority());
    EXPECT_TRUE(part.Authority.IsAuto());

    // The twin asks the same host, which now names player 3 as owner, and 3 is also the local
    // player.
    Part& twin = Replicated(part);
    twin.SetParent(&Workspace(CLIENT_OWNER));
    RunAs(ApplicationType::Client);
    // A local game's client world is synchronised with the server world beside it, as a room's client is.
    twin.AddPhySyncNetComponent(nullptr);
    EXPECT_TRUE(twin.IsOwnAuthority());
}

TEST_F(SceneInfoTest, TheSearchForAnAvatarFollowsJointsAndEnds) {
    Part& first = Spawn<Part>(Workspace());
    Part& second = Spawn<Part>(Workspace());
    // Two joints between the same pair form a loop; a search that did not notice where it had been
    // would not end.
    Join(first, second);
    Join(second, first);
    EXPECT_EQ(first.GetAvatarRelateJoint(nullptr, false), nullptr);

    Avatar& puppet = Spawn<Avatar>(Workspace());
    Avatar& player = Spawn<Avatar>(Workspace());
    player.isPlayer = true;
    Join(second, puppet);
    Join(puppet, player);
    // The path is first, second, puppet, player. The flag asks for an avatar with isPlayer, so the
    // search goes on past puppet. The first argument names an avatar to leave out, and the player
    // behind it is then not reached either.
    EXPECT_EQ(first.GetAvatarRelateJoint(nullptr, false), &puppet);
    EXPECT_EQ(first.GetAvatarRelateJoint(nullptr, true), &player);
    EXPECT_EQ(first.GetAvatarRelateJoint(&puppet, false), nullptr);
    // Without its sync component, second no longer passes the search on.
    second.DestroyPhySyncComponent(false);
    EXPECT_EQ(first.GetAvatarRelateJoint(nullptr, false), nullptr);
}

}  // namespace
}  // namespace qv::test
