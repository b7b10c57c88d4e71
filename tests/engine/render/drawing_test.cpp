/*
 * Draws small scenes through the shared picture fixture and compares single pixels or the
 * renderer's counts with values worked out from the scene. A test adds boxes, lights or cameras,
 * shoots, and then samples the picture either by pixel or by a world point that the stage
 * projects. Pixel rows count down from the top. Since samples and counts describe the last shot, a
 * changed scene has to be shot again before it is checked.
 */
#include "engine/render/line_renderer.h"
#include "engine/render/picture_test.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace qv::render {
namespace {

using Drawing = PictureTest;

constexpr Color kOrange{1, 0.5f, 0.1f};

TEST_F(Drawing, XPointsRightYUpAndTexturesStandUpright) {
    const MaterialPtr material = Paint(Color::White());
    material->SetTexture(kBaseMap, Quarters());
    MeshRenderer& box = AddBox({0, 0, 3}, {2, 2, 1}, material);
    AddBox({0, 0, 6}, {20, 20, 1}, Paint(kOrange));
    Image picture = stage.Shoot();
    // The picture's centre is (80, 60), so this pixel lies up and to the left. The texture has red
    // at the top left, green at the top right and blue at the bottom left.
    EXPECT_THAT(picture.At(60, 40), IsColor(Color::Red()));
    EXPECT_THAT(picture.At(100, 40), IsColor(Color::Green()));
    EXPECT_THAT(picture.At(60, 80), IsColor(Color::Blue()));
    EXPECT_THAT(picture.At(5, 5), IsColor(kOrange, 1));
    EXPECT_THAT(stage.At({0.5f, 0.5f, 2.5f}), IsColor(Color::Green()));

    // A negative x scale swaps left and right, so the pixel that was red turns green. It also
    // reverses the winding of the faces, which culling has to allow for.
    box.GetNode().SetLocalScale({-2, 2, 1});
    EXPECT_THAT(stage.Shoot().At(60, 40), IsColor(Color::Green())) << "a mirrored box still shows its outside";
}

TEST_F(Drawing, ProjectedTexturesKeepTheirSizeOnAStretchedMesh) {
    const MaterialPtr material = Paint(Color::White());
    material->SetTexture(kBaseMap, Quarters());
    material->SetKeyword("_USE_TRIP", true);
    AddBox({0, 0, 8}, {10, 4, 1}, material);
    stage.Shoot();
    // The projected texture repeats every 2 units, whatever the box's scale: x from 0 to 1 is its
    // left half, 1 to 2 its right, and 2 to 3 its left again. Stretched over the whole 10 by 4
    // face instead, it would show green at this first point.
    EXPECT_THAT(stage.At({0.5f, 0.5f, 7.5f}), IsColor(Color::Blue()));
    EXPECT_THAT(stage.At({1.5f, 1.5f, 7.5f}), IsColor(Color::Green()));
    EXPECT_THAT(stage.At({2.5f, 1.5f, 7.5f}), IsColor(Color::Red()));
}

TEST_F(Drawing, TransparentSurfacesBlendFarToNearInLinearLight) {
    const char* const kBlended = "Mobile/Particles/Alpha Blended";
    const auto addPane = [&](float z, Color color, const char* shader) -> MeshRenderer& {
        MeshRenderer& pane = AddBox({0, 0, z}, {9, 9, 1}, Paint(color, shader));
        pane.mesh = std::make_shared<Mesh>(MakeQuad());
        return pane;
    };
    MeshRenderer& near = addPane(2, {1, 0, 0, 0.5f}, kBlended);
    MeshRenderer& far = addPane(3, {0, 1, 0, 0.5f}, kBlended);
    AddBox({0, 0, 5}, {9, 9, 1}, Paint(Color::Blue()));
    // Far to near, half green over blue gives (0, 0.5, 0.5), and half red over that gives (0.5,
    // 0.25, 0.25). The sum is done in linear light, so it is converted to sRGB for the comparison.
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor(Color(0.5f, 0.25f, 0.25f).ToSrgb()));

    // A higher sorting order outranks distance. Red now blends first, giving (0.5, 0, 0.5), and
    // green over that gives (0.25, 0.5, 0.25).
    far.sortingOrder = 1;
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor(Color(0.25f, 0.5f, 0.25f).ToSrgb()));

    far.SetEnabled(false);
    near.SetMaterial(Paint(Color::Red(), "Mobile/Particles/Additive"));
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor({1, 0, 1}));
    near.SetMaterial(Paint(Color::Gray(), "Mobile/Particles/Multiply"));
    // No conversion is needed here: the gray goes to linear light, multiplies a blue of 1, and
    // comes back as the same 0.5.
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor({0, 0, 0.5f}));
}

TEST_F(Drawing, GarmentsLieOverTheSkinAndFacesStepThroughTheirSheet) {
    // Even white light without reflections lets the lit shader show the base colours nearly
    // unchanged, within the tolerance of 8 used below.
    GetEnvironment() = {.ambientMode = AmbientMode::Flat, .ambientLight = Color::White(), .reflectionIntensity = 0};
    const MaterialPtr body = Paint(kOrange, "Shader Graphs/QVStandardUVAnimSG");
    AddBox({0, 0, 3}, {2, 2, 1}, body);
    Image leftHalf(2, 1);
    leftHalf.At(0, 0) = {0, 0, 255, 255};
    body->SetTexture("_BaseMap_Second", std::make_shared<Texture>(leftHalf));
    // Nearest filtering keeps the two pixels from blending into each other, so the edge between
    // garment and skin stays sharp.
    body->GetTexture("_BaseMap_Second")->filter = TextureFilter::Nearest;
    stage.Shoot();
    EXPECT_THAT(stage.At({-0.5f, 0, 2.5f}), IsColor(Color::Blue(), 8));
    EXPECT_THAT(stage.At({0.5f, 0, 2.5f}), IsColor(kOrange, 8));

    body->SetTexture(kBaseMap, Quarters());
    body->SetFloat("_Animation", 1);
    // The sheet has 2 by 2 cells, counted from the top left along the rows. Frame 6 wraps round to
    // 6 - 4 = 2, the blue cell at the bottom left. The added 0.01 keeps the number just clear of
    // the whole frame.
    for (const auto& [frame, color] : {std::pair{0, Color::Red()}, {1, Color::Green()}, {6, Color::Blue()}}) {
        body->SetVector("_UVAnimParam", {2, 2, frame + 0.01f, 0});
        stage.Shoot();
        // Sampled on the right half, because the second map still covers the left half with blue.
        EXPECT_THAT(stage.At({0.5f, 0, 2.5f}), IsColor(color, 8)) << frame;
    }
}

TEST_F(Drawing, LayersAreCulledByMaskAndDistance) {
    AddBox({0, 0, 50}, {10, 10, 1}, Paint(kOrange)).GetNode().SetLayer(13);
    Camera& camera = stage.Camera();
    camera.layerCullSpherical = true;
    camera.layerCullDistances[0] = 10;
    camera.fieldOfView = 360;
    stage.Shoot();
    // The limit of 10 belongs to layer 0. The box is on layer 13, whose distance is still unset,
    // so it is drawn although it stands 50 away.
    EXPECT_EQ(stage.renderer.Stats().instances, 1u);

    camera.layerCullDistances[13] = 40;
    stage.Shoot();
    EXPECT_EQ(stage.renderer.Stats().instances, 0u);

    // A distance of 0 means no limit, so from here on the mask alone can hide the box.
    camera.layerCullDistances[13] = 0;
    camera.cullingMask = ~(1u << 13);
    stage.Shoot();
    EXPECT_EQ(stage.renderer.Stats().instances, 0u);
}

TEST_F(Drawing, TwentyThousandPartsOfTenMaterialsTakeFewDrawCalls) {
    std::vector<TexturePtr> textures(10);
    std::ranges::generate(textures, Quarters);
    std::vector<MaterialPtr> materials(500);
    for (size_t i = 0; i < materials.size(); ++i) {
        materials[i] = Paint({i / 500.0f, 0.5f, 0.5f}, kLitShader);
        // The 500 materials differ in colour but share ten textures, by index modulo 10.
        materials[i]->SetTexture(kBaseMap, textures[i % textures.size()]);
    }
    for (int i = 0; i < 20000; ++i)
        AddBox(Vector3(i % 200 - 100, i / 200 - 50, 150), Vector3::One() / 2, materials[i % 500]);
    // This box is behind the camera and must be left out of the count of instances below.
    AddBox({0, 0, -50}, Vector3::One(), materials[0]);
    AddLight({.kind = LightKind::Directional, .shadows = ShadowKind::Soft}, {});

    stage.Shoot();
    const RenderStats& stats = stage.renderer.Stats();
    EXPECT_EQ(stats.instances, 20000u);
    // One call for each texture: materials that differ only in colour have to be drawn together.
    EXPECT_EQ(stats.drawCalls, 10);
    EXPECT_LE(stats.shadowDrawCalls, stats.shadowPasses);
}

TEST_F(Drawing, ChangedAssetsShowAndDroppedOnesAreFreed) {
    MeshRenderer& box = AddBox({0, 0, 3}, Vector3::One(), Paint(Color::White()));
    const TexturePtr texture = Quarters();
    box.GetMaterial()->SetTexture(kBaseMap, texture);
    box.mesh = std::make_shared<Mesh>();
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor(Color::Black()));

    // The same mesh object is filled after it was drawn empty, so the renderer has to notice the
    // change and not keep its first upload.
    box.mesh->SetGeometry(MakeSphere());
    texture->SetImage(Image(3, 5, Color32::FromColor(kOrange)));
    EXPECT_THAT(stage.Shoot().At(80, 60), IsColor(kOrange));
    box.colorOverride = Color::Red();
    box.amountOverride = 1;
    EXPECT_THAT(stage.Shoot().At(120, 60), IsColor(Color::Red()));

    const size_t resident = stage.renderer.Stats().residentAssets;
    // The box held the last reference to this mesh. The renderer must not keep it alive, and lets
    // go of its own copy during the next shot.
    box.mesh.reset();
    stage.Shoot();
    EXPECT_EQ(stage.renderer.Stats().residentAssets, resident - 1);
}

TEST_F(Drawing, BonesMoveASkinnedMeshAndItsCloneFollowsItsOwn) {
    Geometry geometry = MakeCube();
    // The upper corners follow bone 0. The lower ones name bone 7, which does not exist, and stay
    // where the mesh's own node puts them.
    for (Vector3 position : geometry.positions) geometry.boneWeights.push_back({{position.y > 0 ? 0 : 7}, {1}});
    // The bind pose undoes the bone's rest height of 0.5, so at rest the mesh keeps its shape and
    // spans y from -1.5 to -0.5 in the world.
    geometry.bindPoses = {Matrix4x4::Translate({0, -0.5f, 0})};
    Node& root = Node::Create("Figure");
    root.SetPosition({0, -1, 5});
    Node& bone = Node::Create("Top", &root);
    bone.SetLocalPosition({0, 0.5f, 0});
    Node::Create("Skin", &root)
        .AddComponent<SkinnedMeshRenderer>(std::make_shared<Mesh>(geometry), Paint(kOrange))
        .bones = {bone};
    stage.Shoot();
    EXPECT_THAT(stage.At({0, 1, 4.5f}), IsColor(Color::Black()));

    // Cloned before the bone moves. Raising the original bone to 3 lifts its top to y = 2 and
    // covers the sampled point, while the clone, tied to its own bone, keeps the bounds of the
    // rest pose.
    Node& clone = root.Clone();
    bone.SetLocalPosition({0, 3, 0});
    stage.Shoot();
    EXPECT_THAT(stage.At({0, 1, 4.5f}), IsColor(kOrange));
    EXPECT_EQ(clone.GetComponentInChildren<SkinnedMeshRenderer>()->WorldBounds(), Bounds({0, -1, 5}, Vector3::One()));
}

TEST_F(Drawing, LinesFaceTheCameraFromEverySide) {
    auto& line = Node::Create().AddComponent<LineRenderer>();
    // The repeated point makes a segment of no length, which has no direction of its own and must
    // not break the ribbon.
    line.points = {{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    line.SetWidth(0.2f, 2);
    line.colors.colorKeys = {{Color::Red(), 0}};
    line.SetMaterial(Paint(Color::White(), "Unlit/line"));
    // With back faces culled, a ribbon turned away from the camera would vanish instead of passing
    // unnoticed.
    line.GetMaterial()->SetFloat("_Cull", static_cast<float>(CullMode::Back));
    for (const auto& [eye, across] :
         {std::pair{Vector3{0, 0, -5}, Vector3::Up()}, {{0, 5, 0.01f}, Vector3::Forward()}}) {
        stage.Look(eye, {});
        stage.Shoot();
        // The width grows from 0.2 to 2 along the line. At x = 1.5 it is about 1.78, so 0.6 from
        // the middle is inside; at x = -1.5 it is about 0.43, so the same distance is outside.
        EXPECT_THAT(stage.At(Vector3{1.5f, 0, 0} + across * 0.6f), IsColor(Color::Red()));
        EXPECT_THAT(stage.At(Vector3{-1.5f, 0, 0} + across * 0.6f), IsColor(Color::Black()));
    }
}

TEST_F(Drawing, ATargetIsDrawnBeforeTheScreenThatShowsIt) {
    const TexturePtr target = Texture::MakeTarget(32, 32);
    Node& second = Node::Create();
    // Turned round to look along -z, the second camera sees the orange box, whose lower edge is at
    // eye level. Orange therefore fills the upper half of the target and the lower half stays
    // clear.
    second.SetEulerAngles({0, 180, 0});
    second.AddComponent<Camera>(CameraSettings{
        .background = Background::Color, .backgroundColor = Color::Clear(), .target = target, .order = 9});
    AddBox({0, 5, -5}, {20, 10, 1}, Paint(kOrange));
    AddBox({0, 0, 3}, {2, 2, 1}, Paint(Color::White())).GetMaterial()->SetTexture(kBaseMap, target);

    stage.Shoot();
    EXPECT_THAT(stage.At({0, 0.5f, 2.5f}), IsColor(kOrange));
    const Image pixels = stage.renderer.ReadPixels(*target);
    // Row 4 of 32 is near the top and holds the box; row 28 is near the bottom and keeps the clear
    // background's alpha of 0.
    EXPECT_EQ(pixels.At(16, 4).a, 255);
    EXPECT_EQ(pixels.At(16, 28).a, 0);
}

TEST_F(Drawing, ALaterCameraDrawsOverItsViewportOnly) {
    stage.Camera().backgroundColor = Color::Blue();
    // The first camera draws no objects, just its blue background, so any orange comes from the
    // second.
    stage.Camera().cullingMask = 0;
    stage.renderer.GetSurface().Resize({200, 100});
    AddBox({-5, 0, 5}, {10, 20, 1}, Paint(kOrange));
    Node::Create().AddComponent<Camera>(CameraSettings{
        .orthographic = true, .background = Background::Keep, .viewport = {0.5f, 0.5f, 0.5f, 0.5f}, .order = 1});
    const Image picture = stage.Shoot();
    // The viewport covers columns 100 to 200 and the upper 50 rows, with its middle at column 150.
    // The box ends at x = 0, so column 120 shows it and column 180 keeps the blue. Row 75 is below
    // the viewport.
    EXPECT_THAT(picture.At(120, 25), IsColor(kOrange));
    EXPECT_THAT(picture.At(180, 25), IsColor(Color::Blue()));
    EXPECT_THAT(picture.At(120, 75), IsColor(Color::Blue()));
}

TEST_F(Drawing, BothKindsOfAntiAliasingSoftenASlantedEdge) {
    AddBox({0, 0, 4}, {2, 2, 0.01f}, Paint(Color::White())).GetNode().SetEulerAngles({0, 0, 20});
    const auto countGrays = [&] {
        return std::ranges::count_if(stage.Shoot().Pixels(),
                                     [](Color32 pixel) { return pixel.g > 30 && pixel.g < 230; });
    };
    // Without smoothing a pixel is either white or black, so any gray in the next counts comes
    // from anti-aliasing.
    EXPECT_EQ(countGrays(), 0);
    GetQuality().antiAliasing = 4;
    for (bool multisampling : {false, true}) {
        stage.renderer.SetMultisampling(multisampling);
        EXPECT_GT(countGrays(), 100) << multisampling;
    }
}

TEST_F(Drawing, OnlyWhatIsBrighterThanWhiteBlooms) {
    const MaterialPtr lamp = Paint(Color::Black(), kLitShader);
    lamp->SetKeyword("_EMISSION", true);
    AddBox({0, 0, 5}, Vector3::One(), lamp);
    Node::Create().AddComponent<PostProcessVolume>().profile = PostProcessProfile{.bloomIntensity = 1};
    const auto haloOf = [&](float strength) {
        lamp->SetColor("_EmissionColor", Color::Red() * strength);
        stage.Shoot();
        // The box ends at x = 0.5, so this point is 0.3 beyond its edge and can turn red only
        // through the bloom.
        return stage.At({0.8f, 0, 4.5f}).r;
    };
    EXPECT_LE(haloOf(1), 1);
    EXPECT_GT(haloOf(2.5f), 60);
}

TEST_F(Drawing, ScreenPointsAndRaysAgreeWithTheProjection) {
    Camera& camera = stage.Camera();
    camera.fieldOfView = 90;
    stage.Look({1, 2, 3}, {5, 2, 3});
    // From (1, 2, 3) looking along +x, the point is 4 ahead, 2 up and 2 to the right. At 90
    // degrees half the height, 60 pixels, spans 4 units at that depth, so it lands 30 from the
    // centre: (80 + 30, 60 + 30). Screen y counts upwards, unlike picture rows, and z is the
    // depth.
    EXPECT_LT(Vector3::Distance(camera.WorldToScreenPoint({5, 4, 1}), {110, 90, 4}), 1e-3f);
    EXPECT_LT(Vector3::Distance(camera.ScreenToWorldPoint({110, 90, 4}), {5, 4, 1}), 1e-4f);
    EXPECT_LT(Vector3::Angle(camera.ScreenPointToRay({110, 90}).direction, {4, 2, -2}), 0.05f);
    EXPECT_EQ(Camera::Main(), &camera);
}

}  // namespace
}  // namespace qv::render
