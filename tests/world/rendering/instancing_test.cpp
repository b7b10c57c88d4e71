/*
 * Checks that parts drawn through the GPU-driven pipeline are counted, updated and pictured as
 * their own renderers would show them. The fixture sets up the environment, the pipeline
 * component, the default meshes and then the prototypes, and the tests add parts on top. Three
 * things have to agree for a part: the count of its batch, the ID and state in its instance
 * component, and whether its own renderer is enabled. Switching the pipeline off hands the parts
 * back to their own renderers, which is how several tests get a reference picture. The prototype
 * dictionary, GSwitch and the quality level lie outside the fixture, so tests that change them put
 * them back.
 */
#include "world/rendering/instancing/gpu_driven_pipeline.h"

#include "engine/render/camera.h"
#include "engine/render/instancing/material_atlas.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "fixtures/render/stage.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/quality_setting_service.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/look_test.h"

namespace qv {
namespace {

class Instancing : public LookTest {
protected:
    // The order counts: the pipeline component and the default meshes are there before the
    // prototypes are initialised, and the parts come later still, in the test bodies, so they find
    // everything they need to join a batch.
    Instancing() {
        stage.Look({0, 9, -9}, {0, 0, 1});
        Spawn<QVEnvironment>(Workspace());
        pipeline = &Node::Create(std::string(GPUDrivenPipeline::kObjectName)).AddComponent<GPUDrivenPipeline>();
        GameResourceManager::Instance().LoadDefaultMesh();
        QVGameInitService::InitializeGPUDrivenPipeline();
    }

    // The dictionary lookup throws for a mesh type without a prototype, and the runtime data is
    // dereferenced unchecked. Call this only while the pipeline is enabled, since its runtime data
    // is empty once it is switched off.
    GPUDrivenRuntimeData& DataOf(MeshTypes type) const {
        return *pipeline->GetRuntimeData(*QVGameInitService::gpuDrivenPrototypesDict.at(type));
    }

    static bool OwnRendererOn(const QVPart& part) { return part.MeshRender.Renderer()->IsEnabled(); }

    // Sums over the batches of all mesh types, so it also notices a part that joined under an
    // unexpected mesh, which a count taken through DataOf would miss.
    size_t Instances() const {
        size_t count = 0;
        for (const auto& data : pipeline->RuntimeData()) count += data->batch->Count();
        return count;
    }

    test::Stage stage{{240, 180}};
    GPUDrivenPipeline* pipeline = nullptr;
};

TEST_F(Instancing, OpaquePartsMoveOntoThePipelineAndLookAsOnTheirOwnRenderers) {
    AddPart({0, -0.5f, 0}, {16, 1, 16});
    std::vector<QVPart*> blocks;
    for (int i = 0; i < 40; ++i) {
        // Five rows of eight, 1.2 apart, in three heights. Block 13, for example, is in column 5
        // of row 1, so it stands at x = 1.2 and z = -1.2 and is 0.7 high.
        QVPart& block = AddPart({(i % 8 - 4) * 1.2f, 0.5f, (i / 8 - 2) * 1.2f}, {0.8f, 0.4f + i % 3 * 0.3f, 0.8f});
        // Red cycles through 0, 0.5 and 1 while blue alternates between 1 and 0, which makes six
        // colours that must all fit in one batch.
        block.Material.Color.Set({i % 3 / 2.0f, 0.5f, 1.0f - i % 2});
        blocks.push_back(&block);
    }
    // Every third block, 14 in all, gets a second base material. Together with the default one
    // this gives the two atlas cells expected below.
    for (int i = 0; i < 40; i += 3) blocks[i]->Material.Material.Set("mucai03");
    QVPart& ball = AddPart({2, 1, -2});
    ball.Mesh.UseType.Set(MeshTypes::Sphere);
    QVPart& glass = AddPart({0, 2, 0});
    glass.Material.Transparency.Set(0.5f);

    ASSERT_EQ(GPUDrivenPipeline::mInstance(), pipeline);
    // One floor, 40 blocks and one ball make 42. The glass is left out because of its
    // transparency, and the cube batch holds 41 because the ball uses the sphere mesh.
    EXPECT_EQ(Instances(), 42u) << "the floor, the blocks and the ball";
    EXPECT_EQ(pipeline->RuntimeData().size(), QVGameInitService::gpuDrivenPrototypesDict.size());
    EXPECT_EQ(DataOf(MeshTypes::Cube).batch->Count(), 41) << "every look of a mesh in one batch";
    EXPECT_EQ(DataOf(MeshTypes::Sphere).batch->Count(), 1);
    EXPECT_EQ(DataOf(MeshTypes::Cube).material->GetAtlas()->Cells().size(), 2u) << "two base materials";
    EXPECT_FALSE(OwnRendererOn(*blocks[0]));
    EXPECT_TRUE(OwnRendererOn(glass)) << "what is seen through stays sorted with the other see-through surfaces";

    // Both changes come after the blocks have joined, so the batch has to take over a new position
    // and a new colour. A stale matrix or colour would show up as a difference from the second
    // picture.
    blocks[5]->Transform.SetPosition({3, 1.5f, 3});
    blocks[9]->Material.Color.Set({1, 1, 0});
    const render::Image instanced = stage.Shoot();

    pipeline->SetEnabled(false);
    EXPECT_EQ(GPUDrivenPipeline::mInstance(), nullptr);
    EXPECT_TRUE(pipeline->RuntimeData().empty());
    EXPECT_TRUE(OwnRendererOn(*blocks[0]));
    const render::Image own = stage.Shoot();
    // The division is in whole numbers: a picture of 240 by 180 has 43200 pixels, so up to 86 may
    // differ.
    EXPECT_LE(test::Differences(instanced, own), own.Width() * own.Height() / 500);
}

TEST_F(Instancing, APartThatLeavesTheWorldGivesUpItsSlotToTheLast) {
    QVPart& first = AddPart({-1, 0, 0});
    QVPart& second = AddPart({0, 0, 0});
    QVPart& third = AddPart({1, 0, 0});
    const GPUDrivenRuntimeData& data = DataOf(MeshTypes::Cube);
    auto* instanceOfThird = third.GetGameObject()->GetComponent<GPUDrivenInstanceComponent>();
    ASSERT_NE(instanceOfThird, nullptr);
    EXPECT_EQ(instanceOfThird->mGPUDrivenInstanceID, 2);

    // Moving the part to the common storage takes it out of the drawn world. Its slot 0 is filled
    // by the last instance, so the third part goes from ID 2 to ID 0 and the slots stay without
    // gaps.
    first.SetParent(&Root(FrameWorkType::CommonStorage));
    EXPECT_EQ(data.batch->Count(), 2);
    EXPECT_EQ(instanceOfThird->mGPUDrivenInstanceID, 0);
    // The matrix has to move together with the ID, or the third part would be drawn where the
    // first one stood.
    EXPECT_EQ(data.batch->Matrices()[0], third.GetGameObject()->LocalToWorld());

    first.SetParent(&Workspace());
    EXPECT_EQ(data.batch->Count(), 3);
    EXPECT_FALSE(OwnRendererOn(first));
    EXPECT_FALSE(OwnRendererOn(second));
}

TEST_F(Instancing, APartThatALaterScaleMirrorsLeavesThePipelineAndIsDrawnTheRightWayOut) {
    AddPart({0, -0.5f, 0}, {16, 1, 16});
    // A wedge shows which way it faces.
    QVPart& wedge = AddPart({1.5f, 0.5f, 0}, {1.5f, 1, 2});
    wedge.Mesh.UseType.Set(MeshTypes::Triangle);
    auto* instance = wedge.GetGameObject()->GetComponent<GPUDrivenInstanceComponent>();
    ASSERT_NE(instance, nullptr);
    // Asserted before the scale changes, so that the None seen later is a real transition and not
    // a part that never joined.
    ASSERT_EQ(instance->mInstanceState, GPUDrivenInstanceComponent::InstanceState::Instanced);

    Node& node = *wedge.GetGameObject();
    // A negative factor on one axis turns the mesh inside out. The scale is written to the node
    // directly, not through the part, and the state is read only after a picture has been taken.
    node.SetLocalScale(Vector3::Scale(node.LocalScale(), {-1, 1, 1}));
    const render::Image mirrored = stage.Shoot();
    EXPECT_EQ(instance->mInstanceState, GPUDrivenInstanceComponent::InstanceState::None);
    EXPECT_TRUE(OwnRendererOn(wedge));
    EXPECT_EQ(Instances(), 1u) << "only the floor";

    pipeline->SetEnabled(false);
    const render::Image own = stage.Shoot();
    EXPECT_LE(test::Differences(mirrored, own), own.Width() * own.Height() / 500);
}

TEST_F(Instancing, AtLowQualityPartsThatCastNoShadowsJoinOnceTheGameIsInitialisedAgain) {
    // The level is shared beyond this test, so it is remembered here and restored on the last
    // line.
    const EQualityLevel kept = QualitySettingService::QualityLevel();
    QualitySettingService::SetQualityLevel(EQualityLevel::Low);
    QVPart& block = AddPart({0, 0.5f, 0});
    EXPECT_TRUE(OwnRendererOn(block)) << "the instancing material still casts shadows";
    // The prototypes were made by the fixture before the level was lowered. Initialising again
    // brings them in line with it, and the colour written next gives the block a changed look to
    // join with.
    QVGameInitService::InitializeGPUDrivenPipeline();
    block.Material.Color.Set({0.2f, 0.4f, 1});
    EXPECT_FALSE(OwnRendererOn(block));
    EXPECT_EQ(DataOf(MeshTypes::Cube).batch->Count(), 1);
    QualitySettingService::SetQualityLevel(kept);
}

TEST_F(Instancing, WithTheSwitchOffInitialisingLeavesThePrototypesAlone) {
    QVGameInitService::gpuDrivenPrototypesDict.clear();
    QVGameInitService::GSwitch = false;
    QVGameInitService::InitializeGPUDrivenPipeline();
    // Switched on again before the check, and needed for the second initialisation, which then
    // makes one prototype for each default mesh.
    QVGameInitService::GSwitch = true;
    EXPECT_TRUE(QVGameInitService::gpuDrivenPrototypesDict.empty());
    QVGameInitService::InitializeGPUDrivenPipeline();
    EXPECT_EQ(QVGameInitService::gpuDrivenPrototypesDict.size(), DefaultMeshAssetId.size());
}

TEST_F(Instancing, TheMainCameraRegistersOnceAndLeavesWithThePipeline) {
    render::Camera& main = stage.Camera();
    ASSERT_NE(pipeline->FindCameraData(main), nullptr);
    stage.Shoot();
    EXPECT_EQ(main.instanceCulling.maxDistance, std::floor(main.farClip / 2));

    pipeline->SetEnabled(false);
    EXPECT_EQ(pipeline->FindCameraData(main), nullptr);
    // Leaving puts the culling distance back to that of a freshly constructed InstanceCulling, so
    // nothing of the halved far clip stays on the camera.
    EXPECT_EQ(main.instanceCulling.maxDistance, render::InstanceCulling{}.maxDistance);
    pipeline->SetEnabled(true);
    EXPECT_NE(pipeline->FindCameraData(main), nullptr);
    stage.Shoot();
    // Switching the pipeline off and on must not leave a second component behind on the camera's
    // node.
    EXPECT_EQ(main.GetNode().GetComponents<GPUDrivenCamera>().size(), 1u);
}

// Every camera draws the instanced parts: one that never registered, drawing into a texture, would otherwise lose
// them, while their own renderers stay off.
TEST_F(Instancing, ACameraThatNeverRegisteredStillSeesTheInstancedParts) {
    AddPart({0, -0.5f, 0}, {16, 1, 16});
    QVPart& block = AddPart({0, 0.5f, 0}, {2, 1, 2});
    block.Material.Color.Set({1, 0.1f, 0.1f});
    ASSERT_FALSE(OwnRendererOn(block));
    Node& node = Node::Create("Side Camera");
    node.SetPosition({5, 5, -5});
    node.LookAt({0, 0, 0});
    const render::TexturePtr target = render::Texture::MakeTarget(120, 90);
    auto& side = node.AddComponent<render::Camera>(render::CameraSettings{.target = target});
    EXPECT_EQ(pipeline->FindCameraData(side), nullptr);
    stage.Shoot();
    const render::Image seen = stage.renderer.ReadPixels(*target);

    pipeline->SetEnabled(false);
    stage.Shoot();
    const render::Image own = stage.renderer.ReadPixels(*target);
    EXPECT_LE(test::Differences(seen, own), own.Width() * own.Height() / 500);
    // Two equally empty pictures would also pass the comparison above. The middle of the 120 by 90
    // target is at (60, 45), and the camera looks at the origin through the red block, so red has
    // to outweigh green there.
    EXPECT_GT(own.At(60, 45).r, 2 * own.At(60, 45).g) << "the block fills the middle";
}

TEST_F(Instancing, ARegisteredCamerasRecordFollowsItWhenTheFrameWorkRunsForAllOfThem) {
    render::Camera& main = stage.Camera();
    auto& other = Node::Create("Other Camera").AddComponent<render::Camera>();
    pipeline->AppendCamera(other);
    main.farClip = 1000;
    other.farClip = 255;
    // Without an argument the records of both cameras are refreshed. The distance is half the far
    // clip, rounded down: 1000 gives 500 and 255 gives 127. Passing a camera, as below, refreshes
    // the record of that one.
    pipeline->DrawCall();
    EXPECT_EQ(pipeline->FindCameraData(main)->mMaxDistance, 500);
    EXPECT_EQ(pipeline->FindCameraData(other)->mMaxDistance, 127);
    other.farClip = 99;
    pipeline->DrawCall(&other);
    EXPECT_EQ(pipeline->FindCameraData(other)->mMaxDistance, 49);
    EXPECT_EQ(pipeline->FindCameraData(main)->mMinDistance, 0);
}

TEST_F(Instancing, TheInspectorTellsWhetherAPartHasAnInstanceAndItsState) {
    QVPart& block = AddPart({0, 0.5f, 0});
    auto& inspector = Node::Create("Inspector").AddComponent<GpuDrivenInspector>();
    using enum GpuDrivenInspector::TestGpuDrivenInstance;
    inspector.BasePart = &block;
    // The inspector's fields are brought up to date by a frame, so a step has to come before each
    // group of checks.
    FrameLoop::Step(0.05);
    EXPECT_EQ(inspector.GpuInstanceComp, INSTANCE);
    EXPECT_EQ(inspector.mInstanceState, GPUDrivenInstanceComponent::InstanceState::Instanced);

    auto* instance = block.GetGameObject()->GetComponent<GPUDrivenInstanceComponent>();
    // Removing the instance leaves its component on the node, so only the state changes. The
    // inspector reports Null once the component itself is destroyed.
    pipeline->RemoveInstance(*instance);
    FrameLoop::Step(0.05);
    EXPECT_EQ(inspector.mInstanceState, GPUDrivenInstanceComponent::InstanceState::None);
    instance->DestroyImmediate();
    FrameLoop::Step(0.05);
    EXPECT_EQ(inspector.GpuInstanceComp, Null);
}

TEST_F(Instancing, AnInstanceWithoutAPrototypeLeavesItsRendererAlone) {
    QVPart& block = AddPart({0, 0.5f, 0});
    auto* instance = block.GetGameObject()->GetComponent<GPUDrivenInstanceComponent>();
    pipeline->RemoveInstance(*instance);
    ASSERT_TRUE(OwnRendererOn(block));
    // Without a prototype the call below must leave the renderer on. The pointer is kept so that
    // the same call can be repeated with it and seen to work.
    const GPUDrivenPrototypePtr prototype = std::exchange(instance->mPrototype, nullptr);
    instance->EnableMeshRenderers(false);
    EXPECT_TRUE(OwnRendererOn(block));
    instance->mPrototype = prototype;
    instance->EnableMeshRenderers(false);
    EXPECT_FALSE(OwnRendererOn(block));
    instance->EnableMeshRenderers(true);

    // The templates go with the pipeline's node, and the parts are shown by their own renderers again.
    pipeline->AddInstance(*instance);
    ASSERT_FALSE(OwnRendererOn(block));
    // This destroys the component that the fixture's pointer refers to, so the pointer must not be
    // used after this line.
    pipeline->GetNode().DestroyImmediate();
    EXPECT_TRUE(OwnRendererOn(block));
}

TEST_F(Instancing, ATemplateUsedAsItsOwnInstanceSwitchesEveryRendererBelowItAndKeepsItsFirstPose) {
    Node& root = Node::Create("Template");
    Node& hidden = Node::Create("Hidden", &root);
    auto& below = hidden.AddComponent<render::MeshRenderer>();
    // The node is inactive before the switch is thrown, which shows that the search for renderers
    // also reaches inactive children.
    hidden.SetActive(false);
    auto& own = root.AddComponent<render::MeshRenderer>();
    auto& context = root.AddComponent<GPUDrivenInstanceComponentContext>();
    context.EnableMeshRenderers(false);
    EXPECT_FALSE(own.IsEnabled());
    EXPECT_FALSE(below.IsEnabled());

    root.SetPosition({1, 2, 3});
    // The first read fixes the matrix. The later move to (4, 5, 6) therefore changes the node but
    // not what the context returns.
    const Matrix4x4 first = context.GetLocalToWorldMatrix();
    root.SetPosition({4, 5, 6});
    EXPECT_EQ(context.GetLocalToWorldMatrix(), first);
    EXPECT_EQ(&context.GetInstanceTransform(), &root);

    context.AddVariation("colorBuffer", {1, 0, 0, 1});
    // A second value under the same name replaces the first, so one entry remains.
    context.AddVariation("colorBuffer", {0, 1, 0, 1});
    ASSERT_EQ(context.mVariationDataDict.size(), 1u);
    EXPECT_EQ(context.mVariationDataDict.at("colorBuffer"), Vector4(0, 1, 0, 1));
}

}  // namespace
}  // namespace qv
