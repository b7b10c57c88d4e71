/*
 * Checks instanced drawing from its slot bookkeeping up to finished pictures. The plain tests call
 * the batch, the device settings and the depth pyramid directly. The fixture tests draw boxes
 * through an InstancedRenderer that shares an InstanceBatch with the test, and compare the image
 * with a reference shot of the same scene. Between shots they change just the batch, the wall or
 * the camera record, so the next picture has to show that change by itself.
 */
#include "engine/render/instancing/camera_data.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/instancing/instanced_renderer.h"
#include "engine/render/instancing/material_atlas.h"
#include "engine/render/picture_test.h"

namespace qv::render {
namespace {

Matrix4x4 At(Vector3 position) {
    return Matrix4x4::Translate(position);
}

TEST(InstanceBatch, TheInstanceAfterAFullStepGrowsTheCapacityAndRewritesEverySlot) {
    InstanceBatch batch;
    bool grown = false;
    // Taking the changes also clears them, so each later call reports what happened since the one
    // before.
    batch.TakeChangedSlots(grown);
    EXPECT_TRUE(grown) << "a new batch has never been uploaded";
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(batch.Add(At({float(i), 0, 0})), i);
    EXPECT_EQ(batch.Capacity(), 1024);
    batch.TakeChangedSlots(grown);

    // The 1025th instance does not fit, so the capacity goes from 1024 to 2048. The list of
    // changed slots stays empty although slot 1024 is new, because grown already asks for every
    // slot to be written.
    EXPECT_EQ(batch.Add(At({0, 1, 0})), 1024);
    EXPECT_EQ(batch.Capacity(), 2048);
    EXPECT_TRUE(batch.TakeChangedSlots(grown).empty());
    EXPECT_TRUE(grown);
    EXPECT_EQ(batch.Matrices()[1024], At({0, 1, 0}));
    // Spare slots hold zero matrices, so a slot without an instance has no size if it is drawn.
    EXPECT_EQ(batch.Matrices()[1025], Matrix4x4::Zero());

    batch.SetMatrix(7, At({0, 0, 7}));
    batch.SetVariation(7, {.color = {1, 0, 0, 1}});
    batch.SetMatrix(3, At({0, 0, 3}));
    // Slot 7 was written twice, and before slot 3, yet the list is ascending and names each slot
    // once.
    EXPECT_EQ(batch.TakeChangedSlots(grown), (std::vector{3, 7}));
    EXPECT_FALSE(grown);
}

TEST(InstanceBatch, RemovingMovesTheLastInstanceIntoTheHole) {
    InstanceBatch batch;
    for (int i = 0; i < 10; ++i) batch.Add(At({float(i), 0, 0}), {.addition = {float(i), 0, 0, 0}});
    bool grown = false;
    batch.TakeChangedSlots(grown);

    // Remove returns the old index of the instance that moved, so a caller can correct an index it
    // keeps: what was 9 is now 3. Both the filled slot and the emptied one count as changed.
    EXPECT_EQ(batch.Remove(3), 9);
    EXPECT_EQ(batch.Count(), 9);
    EXPECT_EQ(batch.Matrices()[3], At({9, 0, 0}));
    EXPECT_EQ(batch.Variations()[3].addition.x, 9);
    EXPECT_EQ(batch.Matrices()[9], Matrix4x4::Zero());
    EXPECT_EQ(batch.TakeChangedSlots(grown), (std::vector{3, 9}));

    EXPECT_EQ(batch.Remove(8), -1) << "the last one leaves nothing to move";
    EXPECT_EQ(batch.Matrices()[8], Matrix4x4::Zero());
    // With 8 instances left, 8 is now past the end. An index out of range changes nothing and
    // gives the same -1 as removing the last instance, so -1 means that no index needs correcting.
    EXPECT_EQ(batch.Remove(8), -1);
    EXPECT_EQ(batch.Remove(-1), -1);
    EXPECT_EQ(batch.Count(), 8);
}

TEST(GPUDrivenSettings, RowsThreadsAndSupportFollowTheDevice) {
    GPUDrivenSettings settings;
    settings.SetupDefaultSettings({.vertexComputeBuffers = 4, .fragmentComputeBuffers = 1});
    EXPECT_EQ(settings.GetInstanceMatrixType(GPUDrivenPlatform::Vulkan), GPUDrivenInstanceMatrixType::MatrixOnTexture);
    settings.SetupDefaultSettings({.vertexComputeBuffers = 2, .fragmentComputeBuffers = 2});
    // One set of buffer limits gives different matrix types for Metal and Default, so the
    // platform's row matters as well as the counts.
    EXPECT_EQ(settings.GetInstanceMatrixType(GPUDrivenPlatform::Metal), GPUDrivenInstanceMatrixType::Defualt);
    EXPECT_EQ(settings.GetNumComputeThread(GPUDrivenPlatform::Default), GPUDrivenNumComputeThread::x512);
    EXPECT_EQ(settings.GetInstanceMatrixType(GPUDrivenPlatform::Default), GPUDrivenInstanceMatrixType::MatrixOnTexture);

    // With a single row in the list, a question about a platform that has none is answered from
    // the row there is: Vulkan gets the Metal row.
    settings.mPlatformDependentSettingsList = {{.mPlatform = GPUDrivenPlatform::Metal}};
    EXPECT_EQ(settings.GetPlatformDependenciesSetting(GPUDrivenPlatform::Vulkan).mPlatform, GPUDrivenPlatform::Metal);
    EXPECT_EQ(settings.GetNumComputeThread(GPUDrivenPlatform::Vulkan), GPUDrivenNumComputeThread::x256);
    EXPECT_EQ(settings.GetInstanceMatrixType(GPUDrivenPlatform::Vulkan), GPUDrivenInstanceMatrixType::Defualt);

    // Any ES version string counts as GLES31, here even 3.2. A desktop string starts with its
    // number and names no API, so it falls to Default.
    EXPECT_EQ(GPUDrivenSettings::DeterminePlatform("OpenGL ES 3.2 Mesa 22.3"), GPUDrivenPlatform::GLES31);
    EXPECT_EQ(GPUDrivenSettings::DeterminePlatform("Vulkan 1.3"), GPUDrivenPlatform::Vulkan);
    EXPECT_EQ(GPUDrivenSettings::DeterminePlatform("Metal"), GPUDrivenPlatform::Metal);
    EXPECT_EQ(GPUDrivenSettings::DeterminePlatform("4.5 (Core Profile) Mesa 22.3.6"), GPUDrivenPlatform::Default);

    using GPUDrivenUtility::CheckGPUDrivenPipelineSupport;
    // The chip is recognised inside a longer name, not by comparing the whole string.
    EXPECT_FALSE(CheckGPUDrivenPipelineSupport({.platform = GPUDrivenPlatform::Metal, .name = "the Apple A8 chip"}));
    EXPECT_TRUE(CheckGPUDrivenPipelineSupport({.platform = GPUDrivenPlatform::Metal, .name = "Apple A9"}));
    EXPECT_FALSE(
        CheckGPUDrivenPipelineSupport({.platform = GPUDrivenPlatform::GLES31, .rendersToFloatTextures = false}));
    // Rendering to float textures is a condition on GLES31; the same lack does not rule out the
    // default platform.
    EXPECT_TRUE(CheckGPUDrivenPipelineSupport({.rendersToFloatTextures = false}));

    GPUDrivenUtility::SetPlatformDependentVariables({.maxTextureSize = 1024});
    EXPECT_EQ(GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD, 512);
    EXPECT_EQ(GPUDrivenConstants::COMPUTE_SHADER_NUM_THREAD_2D, 16);
    EXPECT_EQ(GPUDrivenConstants::MAX_TEXTURE_SIZE, 1024);
    // The constants are shared by the whole process, so the 1024 set above would otherwise carry
    // over into tests that run later.
    GPUDrivenConstants::MAX_TEXTURE_SIZE = 2048;

    Matrix4x4 matrix = At({5, 6, 7});
    float values[16];
    GPUDrivenUtility::Matrix4x4ToFloatArray(matrix, values);
    // The array is column by column: the translation fills 12 to 14. Row by row, x would stand at
    // index 3, which has to be 0 here.
    EXPECT_EQ(values[12], 5);
    EXPECT_EQ(values[14], 7);
    EXPECT_EQ(values[3], 0);
}

/// A lit floor under a sun with shadows, and a field of coloured boxes.
class Instancing : public PictureTest {
protected:
    // One more than 1024, so that the batch has to grow to its second capacity while it is filled.
    static constexpr int kBoxes = 1025;

    Instancing() {
        stage.Look({0, 14, -6}, {0, 0, 1});
        AddBox({0, -0.5f, 0}, {40, 1, 40}, Paint(Color::White(), kLitShader));
        AddLight({.kind = LightKind::Directional, .shadows = ShadowKind::Hard}, {}, {50, 30, 0});
        GetEnvironment().ambientIntensity = 0.3f;
    }

    // Rows of 41 boxes, half a unit apart, centred on the origin; 1025 boxes make 25 full rows.
    // Box 500 is in row 12, column 8, which puts it at (-6, 0.4, 0).
    static Vector3 PlaceOf(int i) { return {(i % 41 - 20) * 0.5f, 0.2f + (i % 3) * 0.1f, (i / 41 - 12) * 0.5f}; }
    // The channels repeat after 5, 7 and 4 boxes, so a colour comes back only after 140. An
    // instance drawn with its neighbour's colour therefore shows up in the comparison.
    static Color ColorOf(int i) { return Color(0.2f + (i % 5) * 0.2f, 0.3f + (i % 7) * 0.1f, 1 - (i % 4) * 0.25f); }
    // Has to match the position, turn and scale that the separate renderers get from their nodes,
    // or the pictures differ for reasons that have nothing to do with instancing.
    static Matrix4x4 MatrixOf(int i) {
        return Matrix4x4::TRS(PlaceOf(i), Quaternion::Euler({0, i * 7.0f, 0}), Vector3::One() * 0.3f);
    }

    MaterialPtr lit = Paint(Color::White(), kLitShader);
};

TEST_F(Instancing, ABatchOnTheGpuDrawsTheSamePictureAsOneRendererForEachBox) {
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < kBoxes; ++i) {
        Node& node = Node::Create();
        node.SetPositionAndRotation(PlaceOf(i), Quaternion::Euler({0, i * 7.0f, 0}));
        node.SetLocalScale(Vector3::One() * 0.3f);
        renderers.push_back(&node.AddComponent<MeshRenderer>(cube, lit));
        renderers.back()->colorOverride = ColorOf(i);
    }
    const Image separate = stage.Shoot();
    // Disabled rather than destroyed, because they draw the reference for the changed batch
    // further down.
    for (MeshRenderer* renderer : renderers) renderer->SetEnabled(false);

    auto batch = std::make_shared<InstanceBatch>(cube->GetBounds());
    // The batch takes its colours in linear space, whereas colorOverride above is given the Color
    // as it stands.
    for (int i = 0; i < kBoxes; ++i) batch->Add(MatrixOf(i), {.color = ColorOf(i).ToLinear().ToVector4()});
    EXPECT_EQ(batch->Capacity(), 2048);
    Node& instancedNode = Node::Create();
    instancedNode.AddComponent<InstancedRenderer>(cube, lit, batch);
    // The vertex stage reads the listed instances from a float texture, or straight from the buffers.
    Image instanced;
    // The keyword is off after the last round, so the shots below read from the buffers.
    for (const bool onTexture : {true, false}) {
        SCOPED_TRACE(onTexture);
        lit->SetKeyword("_INSTANCE_DATA_ON_TEXTURE", onTexture);
        instanced = stage.Shoot();
        // Allows a difference of one in 500 of the pixel count.
        EXPECT_LE(test::Differences(separate, instanced), separate.Width() * separate.Height() / 500);
        EXPECT_EQ(stage.renderer.Stats().drawCalls, 2) << "the floor and the batch";
        EXPECT_EQ(stage.renderer.Stats().instances, size_t{kBoxes} + 1);
    }

    // Slot changes reach the GPU on their own: a box that moves, one that goes and one hidden by a zero matrix.
    const Vector3 moved = PlaceOf(500) + Vector3{0.2f, 0, 0.25f};
    batch->SetMatrix(500, Matrix4x4::TRS(moved, Quaternion::Euler({0, 500 * 7.0f, 0}), Vector3::One() * 0.3f));
    // The last instance, 1024, moves into slot 100 and keeps its own matrix and colour, so in the
    // picture just box 100 is gone. Slots 200 and 500 keep their indices.
    batch->Remove(100);
    batch->SetMatrix(200, Matrix4x4::Zero());
    const Image changed = stage.Shoot();
    // Three small boxes might stay within the tolerance used below, so this shows separately that
    // the changes arrived.
    EXPECT_GT(test::Differences(instanced, changed), 0);

    instancedNode.SetActive(false);
    for (MeshRenderer* renderer : renderers) renderer->SetEnabled(true);
    // The separate renderers repeat the three changes: SetPosition leaves the turn and scale
    // alone, and the two disabled boxes stand for the removed and the zeroed slot.
    renderers[500]->GetNode().SetPosition(moved);
    renderers[100]->SetEnabled(false);
    renderers[200]->SetEnabled(false);
    EXPECT_LE(test::Differences(stage.Shoot(), changed), separate.Width() * separate.Height() / 500);
}

TEST_F(Instancing, ADepthPyramidLeavesOutWhatTheCameraSawHiddenInItsLastFrame) {
    // A wall hides the left half of a row of blue boxes; the right half stays in sight.
    stage.Look({0, 3, -8}, {0, 0.5f, 0});
    // The wall covers x from -5 to 0 at z = -3, between the camera and the boxes at negative x.
    MeshRenderer& wall = AddBox({-2.5f, 1, -3}, {5, 3, 0.2f}, Paint(Color(0.9f, 0.2f, 0.1f), kLitShader));
    auto batch = std::make_shared<InstanceBatch>(cube->GetBounds());
    for (int i = 0; i < 8; ++i) {
        batch->Add(Matrix4x4::TRS({i - 3.5f, 0.5f, 0}, {}, Vector3::One() * 0.6f), {.color = {0.05f, 0.1f, 1, 1}});
    }
    Node::Create().AddComponent<InstancedRenderer>(cube, lit, batch);
    const Image seen = stage.Shoot();

    auto& generator = stage.Camera().GetNode().AddComponent<GPUDrivenHiZGenerator>();
    generator.Initialize(nullptr);
    ASSERT_NE(generator.mHiZDepthTexture, nullptr);
    // Each texture halves the one before: 160 gives 80, 40, 20, 10, 5, 2 and 1.
    EXPECT_EQ(generator.mHiZDepthTexture->chain.size(), 7u) << "floor(log2(160)) half-size textures";
    GPUDrivenCameraData record(stage.Camera());
    record.mHiZGenerator = &generator;
    const auto shoot = [&] {
        // The record has to be updated before the shot, since that carries its generator and
        // distance over to the camera's culling.
        record.UpdateCameraData();
        return stage.Shoot();
    };
    // The first shot leaves the depth that the second one culls by.
    shoot();
    EXPECT_EQ(stage.Camera().instanceCulling.maxDistance, 500) << "half the far clip of 1000";
    EXPECT_EQ(test::Differences(shoot(), seen), 0) << "what the pyramid leaves out is hidden anyway";

    // Without the wall, the next frame still culls by the depth that the last one left, which shows what it left out.
    wall.SetEnabled(false);
    // Points on the front faces of the boxes at x = -2.5 and x = 2.5: the boxes are 0.6 deep
    // around z = 0. They are blue with hardly any red, so a low red value means a box and a high
    // one the pale floor.
    const Vector3 hidden{-2.5f, 0.5f, -0.3f};
    const Vector3 inSight{2.5f, 0.5f, -0.3f};
    shoot();
    EXPECT_GT(stage.At(hidden).r, 128) << "the floor, where a box was left out";
    EXPECT_LT(stage.At(inSight).r, 64);
    shoot();
    EXPECT_LT(stage.At(hidden).r, 64) << "back once the pyramid saw no wall";

    // A camera record without a generator culls by the view alone.
    wall.SetEnabled(true);
    record.mHiZGenerator = nullptr;
    // This shot has the wall in view and the next does not. Depth kept from it would hide the box
    // again, so seeing the box at once shows that none was used.
    shoot();
    wall.SetEnabled(false);
    shoot();
    EXPECT_LT(stage.At(hidden).r, 64);
}

TEST_F(Instancing, InstancesOfOneAtlasMaterialShowTheMapsAndFinishOfTheirCells) {
    // Two looks that differ in map, tiling, smoothness and metalness, on boxes that project their maps.
    Image stripes(2, 2, {40, 200, 90, 255});
    stripes.At(0, 1) = {250, 240, 60, 255};
    const TexturePtr maps[] = {Quarters(), std::make_shared<Texture>(std::move(stripes))};
    maps[1]->filter = TextureFilter::Nearest;
    std::vector<MaterialPtr> looks;
    for (int i = 0; i < 2; ++i) {
        looks.push_back(Paint(Color(1, 0.9f, 0.8f - 0.3f * i), kLitShader));
        looks[i]->SetTexture(kBaseMap, maps[i]);
        looks[i]->SetKeyword("_USE_TRIP", true);
        // The looks get smoothness 0.2 and 0.8, metalness 0 and 0.5, and tiling 1 and 2, so a
        // swapped cell changes the picture in several ways.
        looks[i]->SetFloat("_Glossiness", 0.2f + 0.6f * i);
        looks[i]->SetFloat("_Metallic", 0.5f * i);
        looks[i]->SetTextureScale(kBaseMap, {1.0f + i, 1});
    }
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 40; ++i) {
        Node& node = Node::Create();
        node.SetPositionAndRotation(PlaceOf(i * 13), Quaternion::Euler({0, i * 7.0f, 0}));
        node.SetLocalScale(Vector3::One() * 0.45f);
        renderers.push_back(&node.AddComponent<MeshRenderer>(cube, looks[i % 2]));
    }
    const Image separate = stage.Shoot();
    for (MeshRenderer* renderer : renderers) renderer->SetEnabled(false);

    // This material gets neither map nor colour of its own. Colour and tiling travel with each
    // instance, and the map and finish come from the atlas cell whose index is in addition.x.
    auto atlasMaterial = std::make_shared<Material>(kLitShader);
    atlasMaterial->SetKeyword("_USE_TRIP", true);
    auto atlas = std::make_shared<MaterialAtlas>();
    atlasMaterial->SetAtlas(atlas);
    auto batch = std::make_shared<InstanceBatch>(cube->GetBounds());
    for (int i = 0; i < 40; ++i) {
        const Material& look = *looks[i % 2];
        // Asked 40 times for two looks; an equal look gets the cell it already has, which the
        // count of cells below confirms.
        const int cell = atlas->CellOf(MaterialAtlas::LookOf(look));
        const Vector2 tiling = look.GetTextureScale(kBaseMap);
        batch->Add(renderers[i]->GetNode().LocalToWorld(), {.color = look.GetColor(kBaseColor).ToLinear().ToVector4(),
                                                            .tilingOffset = {tiling.x, tiling.y, 0, 0},
                                                            .addition = {static_cast<float>(cell), 0, 0, 0}});
    }
    ASSERT_EQ(atlas->Cells().size(), 2u);
    Node::Create().AddComponent<InstancedRenderer>(cube, atlasMaterial, batch);
    const Image instanced = stage.Shoot();
    EXPECT_LE(test::Differences(separate, instanced), separate.Width() * separate.Height() / 500);
    EXPECT_EQ(stage.renderer.Stats().drawCalls, 2) << "the floor and both looks in one call";

    // A map of another size has no place in the atlas.
    EXPECT_EQ(atlas->CellOf({.baseMap = std::make_shared<Texture>(Image(4, 4))}), -1);
}

TEST(GPUDrivenHiZGenerator, AWideCameraGetsAChainDownToOnePixelAndATooNarrowOneNone) {
    const HiZPyramid full({1920, 1080});
    // floor(log2(1920)) is 10. The chain starts at half size, and after ten halvings both 1920 and
    // 1080 come down to 1.
    ASSERT_EQ(full.chain.size(), 10u);
    EXPECT_EQ(full.chain[0].size, (Vector2Int{960, 540}));
    EXPECT_EQ(full.chain[9].size, (Vector2Int{1, 1}));
    EXPECT_EQ(full.chain[9].name, "GPUDriveHiZDepth_Mip_9");
    EXPECT_EQ(HiZPyramid({2, 1}).chain.size(), 1u);
}

}  // namespace
}  // namespace qv::render
