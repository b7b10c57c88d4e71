/*
 * Builds engine materials from built-in bases and keeps them for reuse. A request is turned into a
 * key; if the cache has no material for it, the base is cloned, set up and added. Standard and
 * body-part materials share one cache, while beam materials have their own, which
 * ClearMaterialCache leaves alone. Particle materials are built anew on each call. The remaining
 * functions read the material table, for an entity's default values and for its material's
 * displayed name.
 */
#include "world/materials/material_service.h"

#include "core/helpers/language_utils.h"
#include "core/object_model/entity.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/base/text.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/instancing/gpu_driven_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/frame_loop.h"
#include "world/materials/material_component.h"
#include "world/materials/quality_setting_service.h"
#include "world/materials/standard_shader_helper.h"

namespace qv::MaterialService {
namespace {

using namespace MyStandardShaderHelper;
using render::MaterialPtr;

/// Materials by key. Those that nobody uses are dropped now and then, or a fading colour would fill the memory.
template <class Key>
class MaterialCache {
public:
    MaterialPtr Find(const Key& key) const {
        const auto found = materials_.find(key);
        return found == materials_.end() ? nullptr : found->second;
    }

    /// An entry that has the key stays.
    void Add(const Key& key, const MaterialPtr& material) {
        if (materials_.size() >= sweepAt_) {
            // A use count of 1 means that only the cache still holds the material.
            std::erase_if(materials_, [](const auto& entry) { return entry.second.use_count() == 1; });
            // The next sweep waits until the map has doubled, so a cache full of used materials is
            // not searched on every insertion. If 900 entries survive, it comes at 1800; if 300
            // do, at 1024 again.
            sweepAt_ = std::max(kFirstSweep, 2 * materials_.size());
        }
        materials_.emplace(key, material);
    }

    void Clear() { materials_.clear(); }
    const std::map<Key, MaterialPtr>& All() const { return materials_; }

private:
    static constexpr size_t kFirstSweep = 1024;

    std::map<Key, MaterialPtr> materials_;
    size_t sweepAt_ = kFirstSweep;
};

MaterialCache<MaterialKey>& StandardMaterials() {
    static MaterialCache<MaterialKey> cache;
    // Declared after the cache and therefore destroyed before it. The lambda needs no capture,
    // because the cache is static.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { cache.Clear(); });
    return cache;
}

// Rounding to whole numbers lets almost equal values share a key: 0.5 and 0.504 both give 50.
int32_t Hundredths(float value) {
    return RoundToInt(value * 100);
}

// In a key, 0 stands for no texture.
uint64_t IdOf(const render::TexturePtr& texture) {
    return texture ? texture->Id() : 0;
}

/// A plain lit material stands in for a base that is missing.
MaterialPtr CopyOfBase(std::string_view baseName) {
    if (const auto base = LoadMaterial(baseName)) {
        // The loaded base is shared and const, so changes are made to a clone.
        return base->Clone();
    }
    LogService::LogError("{0}{1} load fail", BaseMaterialPath, baseName);
    return std::make_shared<render::Material>();
}

void SetUp(render::Material& material, const MaterialRequest& request) {
    const bool transparent = request.alpha < 1;
    // Rounded as in the key, so requests with equal keys agree on clipping. A cutoff of 0.004
    // counts as none.
    const bool clips = Hundredths(request.cutoff) > 0;
    MaterialChanged(material, clips, transparent ? MaterialRenderType::Transparent : MaterialRenderType::Opaque,
                    MaterialBlendMode::Alpha, request.useTrip);
    material.name = fmt::format("{0}(s:{1}-t:{2:d}-vc:{3}-e:{4}-c:{5:d})", request.materialResName,
                                transparent ? "Transparent" : "Opaque", request.useTrip, BoolText(request.bVertexColor),
                                BoolText(request.Emission), clips);
    // Without a texture in the request, the base's own is loaded by its name.
    material.SetTexture(render::kBaseMap, request.tex ? request.tex : LoadTexture(request.materialResName));
}

}  // namespace

MaterialKey KeyOf(const MaterialRequest& r, const HumanoidLayers* layers) {
    return {
        {Hundredths(r.alpha), Hundredths(r.cutoff), Hundredths(r.color.x), Hundredths(r.color.y), Hundredths(r.color.z),
         Hundredths(r.Tiling.x), Hundredths(r.Tiling.y), Hundredths(r.Offset.x), Hundredths(r.Offset.y)},
        {IdOf(r.tex), layers ? IdOf(layers->SecondTex) : 0},
        {r.useTrip, r.bVertexColor, r.Emission, layers != nullptr, layers && layers->hasReplaceTex},
        layers ? layers->FaceId : 0,
        r.materialResName};
}

MaterialPtr CacheMaterial(const MaterialKey& key) {
    return StandardMaterials().Find(key);
}

void CacheStandardMaterial(const MaterialKey& key, const MaterialPtr& material) {
    StandardMaterials().Add(key, material);
}

const std::map<MaterialKey, MaterialPtr>& GetStandardMaterials() {
    return StandardMaterials().All();
}

MaterialPtr GetStandardMaterial(const MaterialRequest& request, QVEntity* entity) {
    if (!entity) {
        return CopyOfBase(request.materialResName);
    }
    const MaterialKey key = KeyOf(request, nullptr);
    QVMaterialComponent* component = QVMaterialComponent::Of(entity);
    // The exchange clears isResetMaterial as it reads it, so the cache is passed over once and the
    // next request uses it again.
    if (component && !std::exchange(component->isResetMaterial, false)) {
        if (MaterialPtr shared = CacheMaterial(key)) {
            return shared;
        }
    }
    MaterialPtr material = CopyOfBase(request.materialResName);
    SetUp(*material, request);
    // If a reset passed over an entry with this key, that entry stays in the cache, and the new
    // material goes to this caller alone.
    CacheStandardMaterial(key, material);
    return material;
}

MaterialPtr GetHumanoidMaterial(QVEntity* entity, MaterialRequest request, const HumanoidLayers& layers) {
    if (!entity) {
        return CopyOfBase(request.materialResName);
    }
    // Cleared before the key is made, so that body parts without an alpha test share a material
    // whatever their cutoff says.
    request.cutoff = entity->IsKindOf(QVMeshPartIndex) ? request.cutoff : 0;
    const MaterialKey key = KeyOf(request, &layers);
    if (MaterialPtr shared = CacheMaterial(key)) {
        return shared;
    }
    MaterialPtr material = CopyOfBase(request.materialResName);
    const std::string_view layered = request.alpha < 1 ? StandardUVAnimTransparent : StandardUVAnim;
    // Only a replacing texture needs the layered shader, in its blended or its opaque form.
    // Without one the standard shader is used, even if there is a second texture.
    material->SetShader(layers.hasReplaceTex ? layered : StandardShader);
    material->SetTexture("_BaseMap_Second", layers.SecondTex);
    // The flag is stored as a number: 1 if a face is shown, otherwise 0.
    material->SetFloat("_Animation", layers.FaceId != 0);
    SetUp(*material, request);
    CacheStandardMaterial(key, material);
    return material;
}

std::shared_ptr<const render::Material> LoadMaterial(std::string_view baseName) {
    return render::LoadBuiltinMaterial(fmt::format("{}{}", BaseMaterialPath, baseName));
}

render::TexturePtr LoadTexture(std::string_view baseName) {
    // The name gets a prefix and a suffix: "suliao01" is looked up as "BaseTextures/suliao01_a".
    return render::LoadBuiltinTexture(fmt::format("{}{}_a", BaseTexturesPath, baseName));
}

bool IsSupportParticleInstance(const render::GPUDrivenDevice& device) {
    return device.platform != render::GPUDrivenPlatform::GLES31 || device.vertexComputeBuffers > 0;
}

bool IsSupportParticleInstance() {
    // The device is asked once for each renderer.
    static const render::Renderer* asked = nullptr;
    static bool supported = true;
    const render::Renderer* renderer = render::Renderer::Current();
    if (renderer && renderer != asked) {
        supported = IsSupportParticleInstance(renderer->ComputeDevice());
        asked = renderer;
    }
    // Without a renderer the remembered answer is neither used nor changed, so it still holds if
    // the same renderer comes back.
    return !renderer || supported;
}

MaterialPtr GetParticleMaterial(ParticleShader shaderName, render::TexturePtr tex) {
    const auto& shaders =
        ParticleInstance && IsSupportParticleInstance() ? ParticleInstanceShaderList : ParticlesShaderList;
    const auto kind = static_cast<size_t>(shaderName);
    // A negative kind turns into a very large size_t, so the one comparison catches it too.
    const std::string_view wanted = kind < shaders.size() ? shaders[kind] : shaders[0];
    // If the wanted shader is not found, the alpha-blended one from the list without instancing
    // takes its place, whatever kind was asked for.
    const std::string_view shader = render::FindShader(wanted) ? wanted : ParticlesShaderList[1];
    auto material = std::make_shared<render::Material>(shader);
    material->SetRenderQueue(render::kTransparentQueue);
    if (tex) {
        material->SetTexture(render::kBaseMap, std::move(tex));
    }
    material->SetColor(render::kBaseColor, Color::White());
    return material;
}

MaterialPtr GetParticleBeamMaterial(render::TexturePtr tex, bool faceCamera) {
    static MaterialCache<std::pair<uint64_t, bool>> beams;
    // The key is made before the texture is moved into the material below. Lines without a texture
    // share the ID 0.
    const std::pair key{IdOf(tex), faceCamera};
    if (MaterialPtr shared = beams.Find(key)) {
        return shared;
    }
    const auto base = render::LoadBuiltinMaterial("ParticleMaterials/TrailMaterials");
    MaterialPtr material = base ? base->Clone() : std::make_shared<render::Material>(render::kUnlitShader);
    material->SetTexture(render::kBaseMap, std::move(tex));
    // Lines that do not face the camera can be seen from behind, so nothing is culled for them.
    material->SetFloat("_Cull", static_cast<float>(faceCamera ? render::CullMode::Back : render::CullMode::Off));
    beams.Add(key, material);
    return material;
}

void ClearMaterialCache() {
    StandardMaterials().Clear();
}

const config::MaterialPhysicInfoConfig* FindMaterialRow(std::string_view baseName) {
    return ConfigMgr::Find<config::MaterialPhysicInfoConfig>(
        [&](const auto& row) { return row.ResourceName == baseName; });
}

// The row is found by the component's current Material, so that has to be set before this call.
// Without a component or a row, nothing changes.
void SetupMaterialParam(QVEntity* entity) {
    QVMaterialComponent* component = QVMaterialComponent::Of(entity);
    const auto* row = component ? FindMaterialRow(component->Material()) : nullptr;
    if (!row) {
        return;
    }
    // A negative part keeps its faint look: it answers to the class of negate operations whatever it was made as.
    if (entity->Info.ClassNameIndex() != QVNegateOperationIndex) {
        component->Transparency.Set(row->Transparency);
    }
    component->Tiling.Set(row->MaterialTiling);
}

}  // namespace qv::MaterialService

namespace qv::MaterialServiceCSharp {

// Goes from the entity's material to its row, and from there to the row of the material type. If
// the type has no name the comment is left out too, so both texts come back empty.
MaterialName GetMaterialName(const QVEntity* entity) {
    const QVMaterialComponent* component = QVMaterialComponent::Of(entity);
    const auto* row = component ? MaterialService::FindMaterialRow(component->Material()) : nullptr;
    const auto* type = row ? ConfigMgr::GetByEntry<config::MaterialtypeInfoConfig>(row->MaterialType) : nullptr;
    if (!type || type->Materialtype.empty()) {
        return {};
    }
    const auto textOf = [](std::string_view cell) {
        // The cell holds the number of a language text, written as text. A cell that is not a
        // number gives an empty string.
        const auto id = ParseNumber<int32_t>(cell);
        return id ? LanguageUtils::GetLanguage(*id) : std::string();
    };
    return {textOf(type->Materialtype), textOf(row->MaterialComment)};
}

}  // namespace qv::MaterialServiceCSharp
