/*
 * Sets values on a part's material component and examines the engine material built from them.
 * Materials come from a shared cache keyed by those values, so comparing pointers tells whether
 * two parts share one. Setters rebuild the look and mark their key in the tag mask, whereas plain
 * fields such as isResetMaterial take effect at a RefreshMaterial call. Further tests cover the
 * configured material rows, line and particle materials and direct use of the cache, and the last
 * one renders a scene and judges its pixels.
 */
#include "engine/render/material.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/environment_rows.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "fixtures/render/stage.h"
#include "world/materials/material_service.h"
#include "world/materials/standard_shader_helper.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/part_hooks.h"
#include "world/rendering/environment/environment.h"
#include "world/rendering/look_test.h"

namespace qv {
namespace {

using render::kBaseColor;
using render::kBaseMap;
using render::MaterialPtr;
using Material = LookTest;

TEST_F(Material, PartsShareAMaterialOnlyWhenAllTheirValuesAgree) {
    QVMaterialComponent& first = AddPart().Material;
    QVMaterialComponent& second = AddPart().Material;
    EXPECT_EQ(first.EngineMaterial, second.EngineMaterial);
    EXPECT_EQ(first.EngineMaterial->name, "suliao01(s:Opaque-t:1-vc:False-e:False-c:0)");

    first.Tiling.Set({0.5f, 0.5f});
    first.Offset.Set({1, 1});
    second.Offset.Set({0.5f, 0.5f});
    EXPECT_EQ(first.EngineMaterial->GetTextureScale(kBaseMap), Vector2(0.5f, 0.5f));
    // Checked while the two parts differ, to show that the tiling set on the first did not leak
    // into the material the second was using.
    EXPECT_EQ(second.EngineMaterial->GetTextureScale(kBaseMap), Vector2(1, 1));

    // 0.501 and 0.5 count as the same tiling, so such a small difference does not cost a second
    // material.
    second.Tiling.Set({0.501f, 0.5f});
    second.Offset.Set({1, 1});
    EXPECT_EQ(first.EngineMaterial, second.EngineMaterial);

    // The flag lasts for one refresh: that refresh gives the part a material of its own, and the
    // next one returns it to the shared one.
    second.isResetMaterial = true;
    second.RefreshMaterial();
    EXPECT_NE(first.EngineMaterial, second.EngineMaterial);
    second.RefreshMaterial();
    EXPECT_EQ(first.EngineMaterial, second.EngineMaterial);

    // The first part still holds the old material, while the second finds the cache empty and gets
    // a new one, so equal values no longer mean the same pointer.
    GameResourceManager::Instance().ClearCache();
    second.RefreshMaterial();
    EXPECT_NE(first.EngineMaterial, second.EngineMaterial);
}

TEST_F(Material, TheCacheLetsGoOfColoursThatNobodyShows) {
    QVMaterialComponent& steady = AddPart().Material;
    QVMaterialComponent& fading = AddPart().Material;
    fading.Color.Set({});
    // A weak pointer watches the material without keeping it alive, so it expires once both the
    // part and the cache have let go.
    const std::weak_ptr<render::Material> black = fading.EngineMaterial;
    // Each round gives a new colour: i = 1234 has red 0.34 and green 0.12. Blue stays at 1, so
    // black never comes back, and the number of rounds makes the cache drop what is unused.
    for (int i = 1; i < 1500; ++i) fading.Color.Set({i % 100 / 100.0f, i / 100 / 100.0f, 1});
    EXPECT_TRUE(black.expired());
    // The steady part's material is still shown, so the clearing must have spared it, and a new
    // part with default values finds it again.
    EXPECT_EQ(AddPart().Material.EngineMaterial, steady.EngineMaterial);
}

TEST_F(Material, ANameBringsItsRowsEmissionUnlessTheFlagWasStored) {
    QVPart& part = AddPart();
    part.Material.Material.Set("neon");
    // Setting the name marks key 1, and the emission taken from the row marks key 6, so the mask
    // is 2 + 64 = 66.
    EXPECT_EQ(part.Material.Tag(), Keys({1, 6}));
    EXPECT_TRUE(part.Material.EngineMaterial->IsKeywordEnabled("_EMISSION"));

    part.Material.Emission.Set(false);
    // The flag was written after the name, so loading and cloning must restore it last or the row
    // would switch the glow back on.
    EXPECT_FALSE(Reloaded(part).Material.Emission());
    EXPECT_FALSE(part.Clone().As<QVPart>()->Material.Emission());
    // Only the name is filled in here. The old record's own emission flag keeps its default, and
    // the conversion must not replace it with the row's value.
    legacy::MaterialComponent old;
    old.Material = "neon";
    QVPart& converted = MakeEntity<QVPart>();
    converted.IComponentToQVComponent(old);
    EXPECT_EQ(converted.Material.Material(), "neon");
    EXPECT_FALSE(converted.Material.Emission());

    // A name that matches no row falls back to the default material and is not kept.
    part.Material.Material.Set("../no such thing");
    EXPECT_EQ(part.Material.Material(), "suliao01");
}

TEST_F(Material, ACopyTakesEveryLookThroughTheSettersButNotTheLocalOpacity) {
    QVMaterialComponent& from = AddPart().Material;
    from.Material.Set("neon");
    from.Color.Set({0.2f, 0.4f, 0.6f});
    from.Reflectance.Set(0.3f);
    from.Transparency.Set(0.7f);
    from.AlphaCutoff.Set(0.25f);
    from.VertexColor.Set(true);
    // After the name, whose row would bring the emission back.
    from.Emission.Set(false);
    from.Tiling.Set({2, 3});
    from.Offset.Set({0.5f, -0.5f});
    from.LocalTransparencyFactor.Set(0.5f);

    QVMaterialComponent& to = AddPart().Material;
    from.Clone(to);
    EXPECT_EQ(to.Material(), "neon");
    EXPECT_EQ(to.Color(), from.Color());
    EXPECT_EQ(to.Reflectance(), 0.3f);
    EXPECT_EQ(to.Transparency(), 0.7f);
    EXPECT_EQ(to.AlphaCutoff(), 0.25f);
    EXPECT_TRUE(to.VertexColor());
    EXPECT_FALSE(to.Emission());
    EXPECT_EQ(to.Tiling(), Vector2(2, 3));
    EXPECT_EQ(to.Offset(), Vector2(0.5f, -0.5f));
    // The factor of 0.5 stays behind, which is why the alpha below is the plain 0.7 and not 0.35.
    EXPECT_EQ(to.LocalTransparencyFactor(), 1);
    // The setters ran: the rows are marked for the next save and the look is built from them.
    EXPECT_EQ(to.Tag(), Keys({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FLOAT_EQ(to.EngineMaterial->GetColor(kBaseColor).a, 0.7f);
}

TEST_F(Material, OpacityIsScaledLocallyAndCappedBeforeTheCamerasSubject) {
    QVMaterialComponent& look = AddPart().Material;
    look.Transparency.Set(0.8f);
    look.LocalTransparencyFactor.Set(0.5f);
    // The two values are multiplied: 0.8 * 0.5 = 0.4. Only key 3 is marked, so the local factor
    // leaves no trace in what is saved.
    EXPECT_FLOAT_EQ(look.EngineMaterial->GetColor(kBaseColor).a, 0.4f);
    EXPECT_EQ(look.EngineMaterial->RenderQueue(), render::kTransparentQueue);
    EXPECT_EQ(look.Tag(), Keys({3}));

    // With this flag set the opacity is capped, here from 0.4 down to 0.2. The cap alone does not
    // take the shadow away, but lowering the part's own opacity from 0.8 to 0.1 does.
    look.isMaterialTransparency = true;
    look.RefreshMaterial();
    EXPECT_FLOAT_EQ(look.EngineMaterial->GetColor(kBaseColor).a, 0.2f);
    EXPECT_TRUE(look.EngineMaterial->IsPassEnabled(render::kShadowCasterPass));
    look.Transparency.Set(0.1f);
    EXPECT_FALSE(look.EngineMaterial->IsPassEnabled(render::kShadowCasterPass));
}

TEST_F(Material, OnlyMeshPartsHaveTheirOwnMappingAndAnAlphaTest) {
    QVMaterialComponent& plain = AddPart().Material;
    plain.AlphaCutoff.Set(0.5f);
    // The cutoff is accepted on a plain part but has no effect on its material. The same value on
    // a mesh part below switches the alpha test on.
    EXPECT_FALSE(plain.EngineMaterial->IsKeywordEnabled("_ALPHATEST_ON"));

    const render::TexturePtr leaves = Cached("qvid://7");
    auto& mesh = AddPart<QVMeshPart>();
    mesh.Texture.TextureId.Set("qvid://7");
    mesh.Material.AlphaCutoff.Set(0.5f);
    const render::Material& look = *mesh.Material.EngineMaterial;
    EXPECT_EQ(look.GetTexture(kBaseMap), leaves);
    EXPECT_TRUE(look.IsKeywordEnabled("_ALPHATEST_ON"));
    EXPECT_FALSE(look.IsKeywordEnabled("_USE_TRIP"));
}

TEST_F(Material, ABodyPartShowsItsFaceThroughTheLayeredShader) {
    // The hook is shared by the whole process. It answers yes for any part while the head is set
    // up, and the original is put back before the checks.
    const auto realQuestion = std::exchange(PartHooks::Get().isLoadedHumanoidPart, [](const auto&) { return true; });
    const render::TexturePtr face = Cached("qvid://7");
    const render::TexturePtr paint = Cached("qvid://8");
    auto& head = AddPart<QVMeshPart>();
    head.Material.FaceId = 99;
    head.Material.TilesX = 4;
    head.Material.TilesY = 2;
    head.Material.CurFrame = 3;
    // The tile fields above are plain values, so they are filled in before the texture setters
    // that build the look from them.
    head.Texture.SetSecondaryTextureId("qvid://8");
    head.Texture.SetReplaceTextureId("qvid://7");
    PartHooks::Get().isLoadedHumanoidPart = realQuestion;

    const render::Material& look = *head.Material.EngineMaterial;
    EXPECT_EQ(look.GetShader().name, MyStandardShaderHelper::StandardUVAnim);
    EXPECT_EQ(look.GetTexture(kBaseMap), face);
    EXPECT_EQ(look.GetTexture("_BaseMap_Second"), paint);
    EXPECT_EQ(look.GetVector("_UVAnimParam"), Vector4(4, 2, 3.01f, 0));
}

TEST_F(Material, EveryRowHasItsAssetsAndItsNames) {
    const auto& rows = ConfigMgr::GetList<config::MaterialPhysicInfoConfig>();
    EXPECT_EQ(rows.size(), 54u);
    QVPart& part = AddPart();
    for (const auto& row : rows) {
        part.Material.Material.Set(row.ResourceName);
        // The fallback of -1 separates a missing property from a metallic value that really is 0.
        EXPECT_EQ(part.Material.EngineMaterial->GetFloat("_Metallic", -1), row.Metallic) << row.ResourceName;
        EXPECT_NE(part.Material.EngineMaterial->GetTexture(kBaseMap), nullptr) << row.ResourceName;
        const auto [typeName, comment] = MaterialServiceCSharp::GetMaterialName(&part);
        EXPECT_FALSE(typeName.empty() || comment.empty()) << row.ResourceName;
    }
    for (const char* name : {"decalLit", "shengzi", "spring"})
        EXPECT_NE(MaterialService::LoadMaterial(name), nullptr) << name;

    part.Material.Material.Set("boli01");
    // The name alone is not relied on to make the part see-through; this call lowers its opacity
    // below the default of 1.
    MaterialService::SetupMaterialParam(&part);
    EXPECT_LT(part.Material.Transparency(), 1);

    // A negated part is a part still, but answers to the class of negate operations and keeps its faint look.
    QVPart& negative = AddPart();
    negative.UnionMeshNegate.Get().Enable.Set(true);
    negative.Material.Transparency.Set(0.22f);
    negative.Material.Material.Set("boli01");
    MaterialService::SetupMaterialParam(&negative);
    // The same call leaves a negated part's opacity untouched, so its 0.22 survives.
    EXPECT_EQ(negative.Material.Transparency(), 0.22f);
}

TEST_F(Material, LinesShareTheirMaterialsAndParticlesDoNot) {
    using namespace MaterialService;
    const render::TexturePtr spark = Cached("qvid://7");
    EXPECT_EQ(GetParticleBeamMaterial(spark, true), GetParticleBeamMaterial(spark, true));
    // The texture is part of what identifies a line material, so having none gives a different one
    // from the spark.
    EXPECT_NE(GetParticleBeamMaterial(spark, true), GetParticleBeamMaterial(nullptr, true));
    EXPECT_EQ(GetParticleBeamMaterial(spark, false)->GetFloat("_Cull", -1), 0);
    EXPECT_EQ(GetParticleMaterial(ParticleShader{9}, spark)->GetShader().destinationBlend, render::BlendFactor::One);
    EXPECT_EQ(GetParticleMaterial(ParticleShader::Multiply, spark)->GetShader().sourceBlend,
              render::BlendFactor::DstColor);
}

TEST_F(Material, ParticlesAreDrawnAsInstancesWhereTheDeviceAndTheSwitchAllowIt) {
    using namespace MaterialService;
    const MaterialPtr instanced = GetParticleMaterial(ParticleShader::AlphaBlended, nullptr);
    EXPECT_EQ(instanced->GetShader().name, "Mobile/Particles/Instance/Alpha Blended");
    EXPECT_EQ(instanced->RenderQueue(), render::kTransparentQueue);
    EXPECT_FALSE(instanced->HasProperty(kBaseMap));
    EXPECT_EQ(instanced->GetColor(kBaseColor, Color::Black()), Color::White());

    // The switch is shared, so it is set back right after the check. The kind -1 also shows the
    // fallback: it gets the additive shader.
    ParticleInstance = false;
    EXPECT_EQ(GetParticleMaterial(ParticleShader{-1}, nullptr)->GetShader().name, "Mobile/Particles/Additive");
    ParticleInstance = true;

    using render::GPUDrivenPlatform;
    // GLES31 depends on the number of vertex compute buffers: 0 is refused and 4 is enough. The
    // other two platforms are accepted even with 0.
    const struct {
        GPUDrivenPlatform platform;
        int vertexBuffers;
        bool supported;
    } devices[] = {{GPUDrivenPlatform::GLES31, 0, false},
                   {GPUDrivenPlatform::GLES31, 4, true},
                   {GPUDrivenPlatform::Default, 0, true},
                   {GPUDrivenPlatform::Vulkan, 0, true}};
    for (const auto& device : devices) {
        EXPECT_EQ(
            IsSupportParticleInstance({.platform = device.platform, .vertexComputeBuffers = device.vertexBuffers}),
            device.supported)
            << static_cast<int>(device.platform) << " " << device.vertexBuffers;
    }
}

TEST_F(Material, TheSharedMaterialsCanBeLookedUpAndAddedByKey) {
    using namespace MaterialService;
    QVMaterialComponent& part = AddPart().Material;
    // These values have to match those of a fresh part field by field, since one difference would
    // give another key and the lookup below would find nothing.
    const MaterialRequest request{
        .materialResName = "suliao01", .useTrip = true, .color = part.Color(), .Tiling = {1, 1}};
    EXPECT_EQ(CacheMaterial(KeyOf(request)), part.EngineMaterial);
    EXPECT_TRUE(GetStandardMaterials().contains(KeyOf(request)));

    MaterialRequest darker = request;
    darker.color = {0.1f, 0.1f, 0.1f};
    // The lookup only reads: an unknown key gives null and no material is made for it.
    EXPECT_EQ(CacheMaterial(KeyOf(darker)), nullptr);
    const auto made = std::make_shared<render::Material>();
    CacheStandardMaterial(KeyOf(darker), made);
    // The first material under a key wins. Replacing it would separate parts that already use it
    // from later ones.
    CacheStandardMaterial(KeyOf(darker), std::make_shared<render::Material>());
    EXPECT_EQ(CacheMaterial(KeyOf(darker)), made);
    // The part builds the same key from its new colour and therefore picks up the material added
    // by hand.
    part.Color.Set(darker.color);
    EXPECT_EQ(part.EngineMaterial, made);
}

TEST_F(Material, APartInTheDefaultEnvironmentCastsAShadowAndFades) {
    test::Stage stage({320, 240});
    stage.Look({0, 4, -7}, {0, 1, 0});
    Spawn<QVEnvironment>(Workspace());
    AddPart({0, -0.5f, 0}, {16, 1, 16}).Material.Material.Set("tuan01");
    QVPart& block = AddPart({0, 2, 0});
    block.Material.Color.Set({1, 0, 0});

    const Vector3 sunlight = Quaternion::Euler(60, 160, 0) * Vector3::Forward();
    // Follows the light from the block's centre at height 2 down to the floor's top at height 0.
    // The light's y is about -0.87, so the factor is about 2.31 and the point lies near (0.39, 0,
    // -1.09).
    const Vector3 shadow = Vector3{0, 2, 0} + sunlight * (-2 / sunlight.y);
    const Color32 sky = stage.Shoot().At(160, 5);
    EXPECT_GT(sky.b, sky.r + 10);
    // The second point lies on the opposite side and 3 further along x, near (2.61, 0, 1.09),
    // where the same floor is lit.
    EXPECT_LT(test::Brightness(stage.At(shadow)), test::Brightness(stage.At(-shadow + Vector3{3, 0, 0})) - 40);

    std::vector<int> greens;
    for (float opacity : {1.0f, 0.5f, 0.0f}) {
        block.Material.Transparency.Set(opacity);
        stage.Shoot();
        // This point is on the block's front face. Pure red has little green, so green rises as
        // the background shows through: below 50 when opaque, in between at half, above 200 when
        // invisible.
        greens.push_back(stage.At({0, 2, -0.5f}).g);
    }
    EXPECT_THAT(greens, testing::ElementsAre(testing::Lt(50), testing::AllOf(testing::Gt(120), testing::Lt(190)),
                                             testing::Gt(200)));
}

}  // namespace
}  // namespace qv
