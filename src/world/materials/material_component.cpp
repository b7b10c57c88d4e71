/*
 * Turns the stored look of an entity into an engine material. A changed field leads to
 * RefreshMaterial, which finds the table row, takes the body-part or the standard path, and lets
 * MaterialService find or build the material. SetMaterialBlock then writes colour, emission and
 * placement to it, and only after that is the owner told to put it on its renderers. The material
 * may be shared, so what is written to it shows on its other holders too.
 */
#include "world/materials/material_component.h"

#include "core/object_model/entity_extension.h"
#include "core/object_model/placed/scene_info.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/tables/body_part_names.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/render/material.h"
#include "world/materials/colors.h"
#include "world/materials/material_service.h"
#include "world/materials/quality_setting_service.h"
#include "world/materials/texture_component.h"

namespace qv {
namespace {

constexpr float kFallbackSmoothness = 0.5f;
// An upper limit, not a fixed value: a part that is already fainter keeps its own opacity.
constexpr float kOccludingOpacity = 0.2f;
constexpr float kFaintestShadowCaster = 0.25f;
constexpr float kEmissionStrength = 2.5611558f;
/// Keeps a frame number above the whole number that the shader truncates it to.
constexpr float kFrameNudge = 0.01f;
constexpr int32_t kRefreshedGridMaterialType = 3;
constexpr std::string_view kSheetLayout = "_UVAnimParam";

const QVTextureComponent* TextureOf(const QVEntity& entity) {
    return dynamic_cast<const QVTextureComponent*>(entity.FindComponent(TextureComponentIndex));
}

/// Only mesh parts have them.
const QVSpecialTexturesComponent* LayersOf(const QVEntity& entity) {
    return dynamic_cast<const QVSpecialTexturesComponent*>(TextureOf(entity));
}

}  // namespace

QVMaterialComponent::QVMaterialComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVMaterialComponent>()) {}

void QVMaterialComponent::Describe(Schema<QVMaterialComponent>& s) {
    using Self = QVMaterialComponent;
    using Old = legacy::MaterialComponent;
    constexpr auto refresh = &Self::RefreshMaterial;
    s.Component("Material", MaterialComponentIndex);
    // Before Emission, so that a copied flag wins over the table's.
    s.Field("Material", Key{1}, &Self::Material).Always().OnChange(&Self::TakeEmissionFromTable).Legacy(&Old::Material);
    s.Field("Color", Key{0}, &Self::Color).Color255().Apply(refresh).Legacy(&Old::Color);
    s.Field("Reflectance", Key{2}, &Self::Reflectance).Always().Range(0, 1).Apply(refresh).Legacy(&Old::Reflectance);
    s.Field("Transparency", Key{3}, &Self::Transparency).Always().Range(0, 1).Apply(refresh).Legacy(&Old::Transparency);
    s.Field("AlphaCutoff", Key{4}, &Self::AlphaCutoff).Always().Range(0, 1).Apply(refresh).Legacy(&Old::AlphaCutoff);
    s.Field("VertexColor", Key{5}, &Self::VertexColor).Always().Apply(refresh).Legacy(&Old::VertexColor);
    s.Field("Emission", Key{6}, &Self::Emission).Always().Apply(refresh).Legacy(&Old::Emission);
    s.Field("Tiling", Key{7}, &Self::Tiling).Always().Range(0.1, 10).Apply(refresh).Legacy(&Old::Tiling);
    s.Field("Offset", Key{8}, &Self::Offset).Always().Range(-1.00001, 1).Apply(refresh).Legacy(&Old::Offset);
    // Its setter clamps the value and refreshes by itself, so no Apply is given here.
    s.Field("LocalTransparencyFactor", ScriptIndex{9}, &Self::LocalTransparencyFactor)
        .Range(0, 1)
        .Setter(&Self::SetLocalTransparencyFactor);
}

// A missing component gives null as well, because a dynamic_cast of a null pointer is null.
QVMaterialComponent* QVMaterialComponent::Of(const QVEntity* entity) {
    return entity ? dynamic_cast<QVMaterialComponent*>(entity->FindComponent(MaterialComponentIndex)) : nullptr;
}

// The cast is to a reference, so an entity that is not a QVMaterialOwner throws std::bad_cast.
QVMaterialOwner& QVMaterialComponent::Host() const {
    return dynamic_cast<QVMaterialOwner&>(Entity());
}

void QVMaterialComponent::Awake() {
    if (!CoreFunction::IsServerAppType()) {
        RefreshMaterial();
    }
}

// Setting Emission always refreshes, which serves the new name too.
void QVMaterialComponent::TakeEmissionFromTable() {
    const auto* row = MaterialService::FindMaterialRow(Material());
    // A name without a row turns emission off.
    Emission.Set(row && row->Emission);
}

void QVMaterialComponent::SetLocalTransparencyFactor(float factor) {
    // While the avatar is in the see-through view the new factor is dropped, not kept for later.
    if (CheckAvatarTransparentAvailable()) {
        LocalTransparencyFactor.Store(Clamp01(factor));
        if (Executable()) {
            RefreshMaterial();
        }
    }
}

bool QVMaterialComponent::CheckAvatarTransparentAvailable() const {
    return !Host().IsAvatarTransparentByPhysics();
}

void QVMaterialComponent::RefreshMaterial() {
    if (Entity().IsDestroyed()) {
        return;
    }
    const auto* row = MaterialService::FindMaterialRow(Material());
    if (!row) {
        // The request builders read Material() again, so an unknown name has to be replaced before
        // they run. The row stays null, and this refresh uses the fallback smoothness of 0.5.
        Material.Store(kDefaultMaterial);
    }
    const float smoothness = row ? row->Smoothness : kFallbackSmoothness;
    IsBodyPart() ? InternalPropertyHumanoid(smoothness) : SetInternalProperty(smoothness);

    Host().SetMaterial();
    // The exchange stores the new name and yields the old one in a single step. PreMaterial starts
    // as the default, so a first refresh with "suliao01" does not touch the physics material.
    if (std::exchange(PreMaterial, Material()) != Material()) {
        Host().RefreshPhysicsMaterial();
    }
    if (const auto* placed = Entity().As<QVSceneInfo>(); placed && placed->GetGameObject()) {
        AppEventDispatcher::instance().Dispatch(
            AppEventID::SwitchGridMaterialType,
            GridMaterialSwitch{placed->GetGameObject(), kRefreshedGridMaterialType});
    }
}

// Being a mesh part is required; beyond that, either the owner's word or an avatar among the
// ancestors is enough.
bool QVMaterialComponent::IsBodyPart() const {
    return Entity().IsKindOf(QVMeshPartIndex) &&
           (Host().IsLoadedHumanoidPart() ||
            Entity().GetCurAncestry([](QVEntity& ancestor) { return EntityExtension::IsAvatar(&ancestor); }));
}

// The first match wins: the special mesh's texture, then the replacing texture, then the entity's
// own. A special mesh whose texture has not arrived gives none, and does not fall through to the
// others.
render::TexturePtr QVMaterialComponent::GetTexture() const {
    if (const auto special = Host().GetSpecialMeshLook()) {
        return special->texture->EngineTexture;
    }
    if (HasReplaceTexture()) {
        // HasReplaceTexture has just found the layers, so the pointer is not null here.
        return LayersOf(Entity())->ReplaceTexture;
    }
    const QVTextureComponent* own = TextureOf(Entity());
    return own ? own->EngineTexture : nullptr;
}

bool QVMaterialComponent::HasReplaceTexture() const {
    const QVSpecialTexturesComponent* layers = LayersOf(Entity());
    return layers && layers->ReplaceTexture;
}

// The texture's ID is tested and not the loaded texture, so the mapping does not change when the
// texture arrives. An entity with a plain QVTextureComponent has no layers and stays triplanar
// even with a texture.
bool QVMaterialComponent::InitUseTrip() const {
    if (const auto special = Host().GetSpecialMeshLook()) {
        return !special->isFileMesh || special->texture->TextureId().empty();
    }
    const QVSpecialTexturesComponent* layers = LayersOf(Entity());
    return !layers || layers->TextureId().empty();
}

// The two opacities multiply: 0.5 and 0.5 give 0.25. Nothing is clamped here; that is left to the
// two callers.
MaterialService::MaterialRequest QVMaterialComponent::CommonRequest() const {
    return {.materialResName = Material(),
            .useTrip = InitUseTrip(),
            .alpha = Transparency() * LocalTransparencyFactor(),
            .cutoff = AlphaCutoff(),
            .tex = GetTexture(),
            .bVertexColor = VertexColor(),
            .Emission = Emission(),
            .color = Color(),
            .Tiling = Tiling(),
            .Offset = Offset()};
}

void QVMaterialComponent::SetInternalProperty(float smoothness) {
    MaterialService::MaterialRequest request = CommonRequest();
    // Clamped before the material is requested, so that the key and the blending follow the
    // opacity that is drawn. For an occluding object 0.8 becomes 0.2, while 0.1 stays.
    request.alpha = Clamp(request.alpha, 0.0f, isMaterialTransparency ? kOccludingOpacity : 1);
    // Cleared for everything but unions, so that the flag does not split the cache for parts that
    // ignore it.
    request.bVertexColor &= Entity().IsKindOf(QVUnionOperationIndex);

    render::MaterialPtr material = MaterialService::GetStandardMaterial(request, &Entity());
    if (QualitySettingService::QualityLevel() == EQualityLevel::Low || Transparency() < kFaintestShadowCaster) {
        material->SetPassEnabled(render::kShadowCasterPass, false);
    }
    material->SetKeyword("USE_VERTEXCOLOR", request.bVertexColor);
    SetMaterialBlock(std::move(material), request.alpha, smoothness);
}

void QVMaterialComponent::InternalPropertyHumanoid(float smoothness) {
    MaterialService::MaterialRequest request = CommonRequest();
    // Triplanar mapping gives way only if there is a texture and the entity's name is found among
    // the body parts.
    request.useTrip &= !request.tex || ConfigService::GetBodyPartName(Entity().Name()).empty();

    const QVSpecialTexturesComponent* layers = LayersOf(Entity());
    const MaterialService::HumanoidLayers extras{layers ? layers->SecondaryTexture : nullptr, FaceId,
                                                 HasReplaceTexture()};
    SetMaterialBlock(MaterialService::GetHumanoidMaterial(&Entity(), request, extras), Clamp01(request.alpha),
                     smoothness);
    // Has to follow SetMaterialBlock, which sets the EngineMaterial that both calls write to. Rows
    // are passed before columns.
    FaceId != 0 ? SetFaceMaterialShader(TilesY, TilesX, CurFrame) : SetHumanoidDefaultMaterialProperty();
}

void QVMaterialComponent::SetMaterialBlock(render::MaterialPtr material, float opacity, float smoothness) {
    EngineMaterial = std::move(material);
    render::Material& look = *EngineMaterial;

    // Alpha test and blending exclude each other: with a cutoff above 0, a mesh part of opacity
    // 0.4 is clipped and not blended. Without a cutoff and at full opacity, the blend keyword
    // stays as the material came.
    const bool clips = AlphaCutoff() > 0 && Entity().IsKindOf(QVMeshPartIndex);
    look.SetKeyword("_ALPHATEST_ON", clips);
    if (clips) {
        look.SetFloat("_Cutoff", Clamp01(AlphaCutoff()));
    }
    if (clips || opacity < 1) {
        look.SetKeyword("_ALPHABLEND_ON", !clips);
    }

    // Each channel is limited to the range from 0 to 1, so 1.2 counts as 1 and -0.1 as 0.
    const auto color = ColorOf(Vector3::Min(Vector3::Max(Color(), {}), Vector3::One()), opacity);
    look.SetColor(render::kBaseColor, color);
    look.SetKeyword("_EMISSION", Emission());
    if (Emission()) {
        // The strength lifts the colour above 1: a channel of 0.957 becomes about 2.45.
        look.SetColor("_EmissionColor", color * kEmissionStrength);
    }
    look.SetFloat("_Glossiness", smoothness);
    look.SetTextureOffset(render::kBaseMap, Offset());
    look.SetTextureScale(render::kBaseMap, Tiling());
}

void QVMaterialComponent::SetFaceMaterialShader(int32_t clipRow, int32_t clipCol, int32_t currentTiling) {
    if (EngineMaterial) {
        // The shader's vector has columns first, unlike the parameters. Two rows, four columns and
        // frame 3 give (4, 2, 3.01, 0). Before the first refresh there is no material, and the
        // call does nothing.
        EngineMaterial->SetVector(kSheetLayout, Vector4(clipCol, clipRow, currentTiling + kFrameNudge, 0));
    }
}

void QVMaterialComponent::SetHumanoidDefaultMaterialProperty() {
    if (EngineMaterial) {
        // One column, one row and frame 0, so the whole texture counts as a single cell.
        EngineMaterial->SetVector(kSheetLayout, {1, 1, 0, 0});
    }
}

}  // namespace qv
