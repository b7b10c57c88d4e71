#include "backend/backend.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "resources/formats/mesh_record.h"
#include "resources/store/game_resource_manager.h"
#include "support/console_capture.h"
#include "world/parts/containers/folder.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/meshes/obj_file_loader.h"
#include "world/parts/meshes/special_mesh.h"
#include "world/parts/part_hooks.h"

namespace qv {
namespace {

using test::IsAt;

class MeshTest : public test::PartsTest {
protected:
    // The backend member is constructed before this body runs, so its address is known. The
    // destructor resets the global constants, or later tests would go on asking a server that is
    // gone.
    MeshTest() { AppConst().QVAssetUrlCN = backend_.Url(); }
    ~MeshTest() override { AppConst() = {}; }

    /// Puts a box on the content server, from where it takes some frames to load, and returns its asset id.
    std::string UploadBox(const std::string& name, Vector3 size) {
        render::Geometry box = render::MakeCube();
        // Only positions are scaled. The normals of an axis-aligned box stay right under any
        // positive scale along its axes.
        for (Vector3& position : box.positions) position = Vector3::Scale(position, size);
        backend_.content.Add(name, MakeMeshBlob(render::Mesh(box)));
        return "qvid://" + name;
    }

    // Waits for the shared cache, not for one part, so it also works for an asset whose requesting
    // part has moved on or been destroyed.
    static bool AwaitAsset(const std::string& id) {
        return test::StepUntil([&] { return bool(GameResourceManager::Instance().GetQVAssetFromCache(id)); });
    }

    static bool IsDrawn(const QVSceneInfo& object) {
        return object.TryGetComponent<render::MeshRenderer>()->IsEnabled();
    }

private:
    backend::Backend backend_;
};

TEST_F(MeshTest, AMeshFillsItsPartAndOnlyTheLatestAnswerCounts) {
    QVMeshPart& part = AddPart<QVMeshPart>({}, {1, 2, 1});
    const std::string wanted = UploadBox("M1wanted", {2, 0.5f, 4});
    part.FileMesh.MeshId.Set(wanted);
    ASSERT_TRUE(AwaitAsset(wanted));

    // The part asks for a second mesh and at once returns to the first, which is already cached.
    // The answer for the second arrives last and must not replace it.
    const std::string late = UploadBox("M1late", {9, 9, 9});
    part.FileMesh.MeshId.Set(late);
    part.FileMesh.MeshId.Set(wanted);
    // This part is destroyed with its request still open, so the answer finds nobody to give the
    // mesh to.
    QVMeshPart& doomed = AddPart<QVMeshPart>();
    doomed.FileMesh.MeshId.Set(late);
    doomed.Destroy();
    // Without this wait the checks below would pass before the outdated answer had even arrived.
    ASSERT_TRUE(AwaitAsset(late));

    EXPECT_EQ(part.MeshRender.Mesh()->name, wanted) << "the mesh is named after its id";
    // The scale factor is one over the mesh's size, whatever the part's size: 1/2, 1/0.5 and 1/4
    // give 0.5, 2 and 0.25. The part itself remains 1 by 2 by 1.
    EXPECT_THAT(part.Size.ScaleFact(), IsAt(0.5f, 2, 0.25f));
    EXPECT_THAT(part.Transform.Size(), IsAt(1, 2, 1));
    // The volume is that of the part, 1 * 2 * 1 = 2; the unscaled mesh would give 2 * 0.5 * 4 = 4.
    EXPECT_NEAR(part.MeshPhysic.SumVol, 2, 0.001f);
    ASSERT_EQ(part.PhysicsProperty.GetColliders().size(), 1u);
    auto& collider = *part.TryGetComponent<physics::MeshCollider>();
    EXPECT_FALSE(collider.IsConvex());
    EXPECT_THAT(collider.WorldBounds().Size(), test::IsWithin(0.1f, Vector3{1, 2, 1}));

    QVMeshPart& loaded = Reloaded(part);
    loaded.SetParent(&Workspace());
    EXPECT_THAT(loaded.Transform.Size(), IsAt(1, 2, 1));
    EXPECT_EQ(loaded.PhysicsProperty.Mass(), part.PhysicsProperty.Mass());
}

TEST_F(MeshTest, AMergedMeshsSizeBecomesItsScaleFactorAndAFlatAxisTheStoredNearThousand) {
    QVPart& part = AddPart({}, {3, 3, 3});
    part.Size.ConstraintsType.Set(ScaleConstraintsType::XYZ);
    Node& node = *part.GetGameObject();
    node.SetLocalScale({3, 3, 3});
    // Clears the marks left by the setup, so that the tag read at the end shows only what
    // SetMeshSize changed.
    part.Size.ClearPropertyTag();

    MeshSystem::SetMeshSize(part, {2, 0.00005f, 4});
    EXPECT_EQ(node.LocalScale(), Vector3(3, 3, 3)) << "only a merge resets the engine scale";
    MeshSystem::SetMeshSize(part, {2, 0.00005f, 4}, /*luaMerge=*/true);
    EXPECT_EQ(node.LocalScale(), Vector3::One());
    EXPECT_EQ(part.Size.ConstraintsType(), ScaleConstraintsType::None);
    // The thin axis would give 1/0.00005 = 20000, but the factor is held just below 1000. The
    // other two are plain reciprocals of 2 and 4.
    EXPECT_EQ(part.Size.ScaleFact(), Vector3(0.5f, 999.99994f, 0.25f));
    EXPECT_EQ(part.Size.Tag(), 0b11) << "both are saved";
}

TEST_F(MeshTest, WhileItsMeshLoadsAPartIsABoxThatIsHeldStill) {
    // Spawned in storage, so that mesh id and collision are set before the part enters the
    // simulated workspace.
    QVMeshPart& part = Spawn<QVMeshPart>(Root(FrameWorkType::ServerStorage));
    part.FileMesh.MeshId.Set(UploadBox("M1slow", {1, 1, 1}));
    part.PhysicsProperty.CanCollide.Set(false);
    part.SetParent(&Workspace());
    Simulate(0.5f);
    // Half a second of simulation has not moved it: the temporary box is a trigger, and the part
    // is kept from falling until its real shape is there.
    EXPECT_TRUE(part.TryGetComponent<physics::BoxCollider>()->IsTrigger());
    EXPECT_EQ(part.Transform.Position().y, 0);

    ASSERT_TRUE(AwaitAsset(part.FileMesh.MeshId()));
    Simulate(0.5f);
    // Now it falls. At 9.81 units per second squared, half a second would give about 1.2 units,
    // enough to pass -1.
    EXPECT_LT(part.Transform.Position().y, -1);
}

TEST_F(MeshTest, AGarmentsSampleSleepsWhileItsGarmentIsWorn) {
    bool worn = true;
    // The hook is global and the replacement refers to a local variable, so the old one must be
    // put back before the test ends. Keep to EXPECT in between: a failing ASSERT would return
    // early and leave the hook dangling.
    const auto realQuestion = std::exchange(PartHooks::Get().isWornClothing,
                                            [&](const QVEntity& garment) { return worn && garment.Name() == "Shirt"; });
    QVEntity& shirt = Spawn<QVFolder>(Workspace(), "Shirt");
    QVEntity& rack = Spawn<QVFolder>(Workspace(), "Rack");
    QVMeshPart& sample = Spawn<QVMeshPart>(shirt, "DisplayMesh");
    EXPECT_FALSE(sample.IsActive);
    EXPECT_TRUE(Spawn<QVMeshPart>(shirt, "Sleeve").IsActive) << "only the sample sleeps";

    worn = false;
    sample.SetParent(&rack);
    EXPECT_TRUE(sample.IsActive);
    worn = true;
    sample.SetParent(&shirt);
    EXPECT_FALSE(sample.IsActive);
    worn = false;
    // Changing the flag alone wakes nothing. The move to the rack and back makes the question be
    // asked again, this time with the garment not worn.
    sample.SetParent(&rack);
    sample.SetParent(&shirt);
    EXPECT_TRUE(sample.IsActive) << "a garment that nobody wears";
    PartHooks::Get().isWornClothing = realQuestion;
}

TEST_F(MeshTest, ThePlaceholderTextureGoesOnceThereIsAMesh) {
    RunAs(ApplicationType::Client);
    QVMeshPart& part = AddPart<QVMeshPart>();
    ASSERT_TRUE(test::StepUntil([&] { return part.Texture.EngineTexture != nullptr; }));
    EXPECT_TRUE(IsDrawn(part));
    part.FileMesh.MeshId.Set("qvasset://QVMesh/Cone");
    // Checked without stepping any frames, so this built-in mesh has to be in place as soon as its
    // id is set, unlike those from the server.
    EXPECT_FALSE(part.Texture.EngineTexture);
    EXPECT_TRUE(IsDrawn(part));
}

TEST_F(MeshTest, ASpecialMeshStandsInForItsPart) {
    RunAs(ApplicationType::Client);
    QVPart& part = AddPart({}, {2, 2, 2});
    part.Transform.SetRotation(Quaternion::Euler({0, 0, 90}));
    auto& special = Spawn<QVSpecialMesh>(part);
    // Only the first special mesh of a part takes its place; a second one stays inactive.
    EXPECT_FALSE(Spawn<QVSpecialMesh>(part).IsActive);
    EXPECT_FALSE(IsDrawn(part));
    EXPECT_TRUE(IsDrawn(special));
    EXPECT_TRUE(special.GetMeshRenderEnable());
    EXPECT_FALSE(part.GetMeshRenderEnable());
    part.Material.Transparency.Set(0);
    EXPECT_FALSE(special.GetMeshRenderEnable());
    part.Material.Transparency.Set(1);

    special.SpecialMeshTransform.Position.Set({0, 1, 0});
    // The part is turned 90 degrees about z, so its local up points to world -x. The offset turns
    // with it but is not multiplied by the part's size of 2, which would give -2.
    EXPECT_THAT(special.GetGameObject()->Position(), IsAt(-1, 0, 0));
    EXPECT_THAT(special.GetGameObject()->WorldScale(), IsAt(2, 2, 2));
    special.SpecialMesh.UseType.Set(SpecialMeshType{6});
    part.Transform.SetSize({4, 4, 4});
    EXPECT_TRUE(special.IsFileMesh());
    // With this type the mesh keeps a world scale of 1 although the part is now 4 wide; the
    // earlier type took on the part's size.
    EXPECT_THAT(special.GetGameObject()->WorldScale(), IsAt(1, 1, 1));
    // A type outside the known values falls back to the part's own mesh.
    special.SpecialMesh.UseType.Set(SpecialMeshType{-3});
    EXPECT_EQ(special.MeshRender.Mesh(), part.MeshRender.Mesh());

    // The script value counts from 0 to 255 and lands in the part's material as 0 to 1, so 255
    // becomes 1.
    special.SetValueForLua(MaterialComponentIndex, 0, Vector3{255, 0, 0});
    EXPECT_THAT(part.Material.Color(), IsAt(1, 0, 0));
    QVPart& other = AddPart();
    special.SetParent(&other);
    EXPECT_TRUE(IsDrawn(part));
    EXPECT_TRUE(part.GetMeshRenderEnable());
    EXPECT_FALSE(IsDrawn(other));
    special.Destroy();
    EXPECT_TRUE(IsDrawn(other));
}

TEST_F(MeshTest, OnlyTheVisiblePartsOfTheShownWorldAreDrawn) {
    RunAs(ApplicationType::Studio);
    QVPart& onServer = AddPart();
    QVPart& onClient = AddPart({}, {1, 1, 1}, true, &Workspace(CLIENT_OWNER));
    EXPECT_TRUE(IsDrawn(onServer) && !IsDrawn(onClient));
    // Both worlds exist at once in the editor, and switching the shown scene must turn renderers
    // off in one and on in the other without any change to the parts.
    QVEntityManager::ChangeScene(CLIENT_OWNER);
    EXPECT_TRUE(!IsDrawn(onServer) && IsDrawn(onClient));
    onClient.Material.Transparency.Set(0);
    EXPECT_FALSE(IsDrawn(onClient));
}

TEST_F(MeshTest, EveryShapeShowsInItsColour) {
    RunAs(ApplicationType::Client);
    test::Stage stage({600, 240});
    stage.Look({0, 3, -8}, {});
    // Shapes stand 2 apart, with shape 4 at the origin and shape 0 at x -8. At a size of 1.5 this
    // leaves gaps of 0.5, so no shape covers its neighbour's centre.
    const auto placeOf = [](int shape) { return Vector3{2.0f * (shape - 4), 0, 0}; };
    for (int shape = 0; shape <= static_cast<int>(MeshTypes::Annulus); ++shape) {
        QVPart& part = AddPart(placeOf(shape), {1.5f, 1.5f, 1.5f});
        part.Mesh.UseType.Set(MeshTypes{shape});
        part.Material.Color.Set({1, 0, 0});
    }
    stage.Shoot();
    // All shapes are drawn, but only these are sampled, because the pixel at the centre must hit a
    // surface; an open shape could show the background there.
    for (const MeshTypes solid : {MeshTypes::Cube, MeshTypes::Sphere, MeshTypes::Capsule, MeshTypes::CircularCone}) {
        const Color32 pixel = stage.At(placeOf(static_cast<int>(solid)));
        EXPECT_GT(pixel.r, pixel.b + 30) << static_cast<int>(solid);
    }
}

TEST_F(MeshTest, ObjFilesAreMirroredTriangulatedAndCentred) {
    const auto load = [&](std::string_view faces) {
        // The first line ends in CR LF and the others in LF alone, so both endings are read. The
        // vertices form a unit square, with one normal and one texture coordinate to refer to.
        const std::string text = "v 0 0 0\r\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 1 0 0\nvt 0 1\n" + std::string(faces);
        EXPECT_TRUE(WriteFileAtomically(dataFolder / "mesh.obj", text));
        return ObjFileLoader::LoadObjToMesh(dataFolder / "mesh.obj");
    };
    const render::Geometry two = load("f 1//1 2//1 3//1 4//1\nusemtl b\nf 1/1/1 2/1/1 3/1/1").mesh->GetGeometry();
    // The square becomes a fan from its first corner: 0 1 2 and 0 2 3. The second material group
    // gets corners of its own, 4 to 6, even though it names the same vertices.
    EXPECT_THAT(two.Triangles(), testing::ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6));
    // Mirroring turns x 1 into -1, so the mesh spans -1 to 0 in x and 0 to 1 in y. Subtracting the
    // centre (-0.5, 0.5) from (-1, 0) gives (-0.5, -0.5).
    EXPECT_THAT(two.positions[1], IsAt(-0.5f, -0.5f, 0));
    EXPECT_THAT(two.normals.at(6), IsAt(-1, 0, 0));
    // Corners written vertex//normal have no texture coordinates: their part gets zeros beside the other's own.
    ASSERT_EQ(two.uvs.size(), two.positions.size());
    EXPECT_EQ(two.uvs[0], Vector2(0, 0));
    EXPECT_EQ(two.uvs[4], Vector2(0, 1));

    const render::Geometry lit = load("usemtl a\nf 1//1 2//1 3//1\nusemtl b\nf 1 3 4").mesh->GetGeometry();
    EXPECT_EQ(lit.positions.size(), 6u);
    // Normals are all or nothing: one group without them drops them for the whole mesh, whereas
    // missing texture coordinates are filled with zeros as long as another group has some.
    EXPECT_TRUE(lit.normals.empty()) << "one part has none";
    EXPECT_TRUE(lit.uvs.empty());

    // Text that cannot be parsed is reported through the error field with no mesh, and nothing is
    // thrown.
    for (const auto& [line, error] : {std::pair{"v 1 2", ObjLoadError::Error_Vertex},
                                      {"f 1/x 2 3", ObjLoadError::Error_UV},
                                      {"vn a b c", ObjLoadError::Error_Normal}}) {
        const ObjFileLoader::ObjData result = load(line);
        EXPECT_EQ(result.meshData->error, error) << line;
        EXPECT_FALSE(result.mesh);
    }
    // Well-formed faces with indices out of range throw instead: vertex 5 of 4, a negative index,
    // and texture coordinate 2 of 1.
    for (const char* face : {"f 1 2 5", "f -1 2 3", "f 1/2 2 3"}) EXPECT_THROW(load(face), DecodeError) << face;
}

TEST_F(MeshTest, AMeshWithNothingToDrawItIsKeptAndSaysSo) {
    RunAs(ApplicationType::Client);
    QVPart& part = AddPart();
    const render::MeshPtr mesh = part.MeshRender.Mesh();
    ASSERT_TRUE(mesh);
    part.GetGameObject()->GetComponent<render::MeshRenderer>()->DestroyImmediate();
    part.MeshRender.Asleep();

    const test::ConsoleCapture log;
    // The global switch is on only around this one call, so the captured text comes from it, and
    // later tests stay silent.
    LogService::EnableLog = true;
    part.MeshRender.SetMesh(mesh);
    LogService::EnableLog = false;
    EXPECT_THAT(log.Text(), testing::HasSubstr("Not find meshFilter"));
    EXPECT_EQ(part.MeshRender.Mesh(), mesh);
    EXPECT_EQ(part.MeshRender.Renderer(), nullptr);
}

TEST_F(MeshTest, ASleepingPartTellsTheSurfacesOnItAndABodyPartWithoutAMeshGoesToTheOrigin) {
    QVPart& part = AddPart({1, 2, 3});
    // Declared before the subscription whose callback writes to it, so it is destroyed after it.
    std::vector<const QVScenePrimitive*> changed;
    const Subscription watch =
        PartHooks::Get().surfacesChanged.Connect([&](QVScenePrimitive& each) { changed.push_back(&each); });
    part.SetParent(&Root(FrameWorkType::ServerStorage));
    EXPECT_THAT(changed, testing::Contains(&part)) << "its decals follow it to sleep";

    auto& body = Spawn<QVMeshPart>(Workspace());
    body.Transform.SetLocalPosition({1, 2, 3});
    body.MeshRender.BindPossPositionOffsetRecord.Set({0, 0.5f, 0});
    body.MeshRender.SetMesh(nullptr);
    const Vector3 scale = body.GetGameObject()->LocalScale();
    // The recorded offset is multiplied by the node's local scale, here 0.5 times its y.
    // SetHumanOffset does not use that result for a body without a mesh, but resets the local
    // position to zero.
    EXPECT_THAT(MeshSystem::GetHumanOffset(body), IsAt(0, 0.5f * scale.y, 0));
    MeshSystem::SetHumanOffset(body);
    EXPECT_THAT(body.Transform.LocalPosition(), IsAt(0, 0, 0));
}

}  // namespace
}  // namespace qv
