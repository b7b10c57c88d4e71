#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "core/scene_format/enums/particle_enums.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/render/shader.h"

namespace qv::render {
struct GPUDrivenDevice;
}

namespace qv {

class QVEntity;

namespace config {
struct MaterialPhysicInfoConfig;
}

/// Makes the engine materials of parts, body parts, particles and lines, and shares the equal ones. Main thread only.
namespace MaterialService {

inline constexpr std::string_view BaseMaterialPath = "BaseMaterials/";
inline constexpr std::string_view BaseTexturesPath = "BaseTextures/";
/// The shaders of decal materials, which the editor never draws see-through.
inline constexpr std::array<std::string_view, 3> DecalShaderName = {render::kDecalLitShader, render::kDecalLitShader,
                                                                    render::kDecalLitShader};

/// What tells materials apart. Numbers count to two decimals.
struct MaterialRequest {
    std::string materialResName;  ///< The base material.
    bool useTrip = false;         ///< Triplanar mapping.
    float alpha = 1;
    float cutoff = 0;        ///< 0 for no alpha test.
    render::TexturePtr tex;  ///< None for the base material's own.
    bool bVertexColor = false;
    bool Emission = false;
    Vector3 color;
    Vector2 Tiling;
    Vector2 Offset;
};

/// What a body part adds to that.
struct HumanoidLayers {
    render::TexturePtr SecondTex;
    int32_t FaceId = 0;          ///< The GUID of the face that it shows, or 0.
    bool hasReplaceTex = false;  ///< `tex` is a garment or a face.
};

/// What tells shared materials apart: every value of the request itself, and not a hash of them, so that different
/// looks can never share a material. Numbers count in hundredths.
struct MaterialKey {
    std::array<int32_t, 9> hundredths;
    std::array<uint64_t, 2> textures;
    std::array<bool, 5> flags;
    int32_t faceId;
    std::string baseName;

    auto operator<=>(const MaterialKey&) const = default;
};

/// The key of a standard material, or with layers of a body part's.
MaterialKey KeyOf(const MaterialRequest& request, const HumanoidLayers* layers = nullptr);
/// The shared material of the key, or none.
render::MaterialPtr CacheMaterial(const MaterialKey& key);
/// Shares the material under the key, unless one is there already.
void CacheStandardMaterial(const MaterialKey& key, const render::MaterialPtr& material);
/// The shared standard and body-part materials.
const std::map<MaterialKey, render::MaterialPtr>& GetStandardMaterials();

/// A material with the blending, keywords and texture of the request; its colour and placement are the caller's to set.
/// Only scene primitives share theirs. Without an entity it is a plain copy of the base material.
render::MaterialPtr GetStandardMaterial(const MaterialRequest& request, QVEntity* entity);
/// The same for a body part. Only mesh parts get an alpha test.
render::MaterialPtr GetHumanoidMaterial(QVEntity* entity, MaterialRequest request, const HumanoidLayers& layers);

/// The shared built-in assets of a base name, or none.
std::shared_ptr<const render::Material> LoadMaterial(std::string_view baseName);
render::TexturePtr LoadTexture(std::string_view baseName);

/// The particle shaders by ParticleShader: drawn one by one, and drawn as instances.
inline constexpr std::array<std::string_view, 3> ParticlesShaderList = {
    "Mobile/Particles/Additive", "Mobile/Particles/Alpha Blended", "Mobile/Particles/Multiply"};
inline constexpr std::array<std::string_view, 3> ParticleInstanceShaderList = {
    "Mobile/Particles/Instance/Additive", "Mobile/Particles/Instance/Alpha Blended",
    "Mobile/Particles/Instance/Multiply"};
/// Whether particle materials may use the instanced shaders, where the device can draw them.
inline bool ParticleInstance = true;

/// Whether the device can draw the instanced particle shaders: all but an OpenGL ES 3 device whose vertex shaders
/// read no storage buffers.
bool IsSupportParticleInstance(const render::GPUDrivenDevice& device);
/// The same for the device that draws now; true where nothing is drawn.
bool IsSupportParticleInstance();

/// A new material on every call. An unknown kind is additive.
render::MaterialPtr GetParticleMaterial(ParticleShader shaderName, render::TexturePtr tex);
/// The shared material of the lines with that texture, which may be none.
render::MaterialPtr GetParticleBeamMaterial(render::TexturePtr tex, bool faceCamera);

/// Forgets the standard and humanoid materials. Those in use stay valid, but are not handed out again.
void ClearMaterialCache();

/// The row of the material table with that `ResourceName`, or null.
const config::MaterialPhysicInfoConfig* FindMaterialRow(std::string_view baseName);
/// Gives a scene primitive the opacity and tiling of its material's row.
void SetupMaterialParam(QVEntity* entity);

}  // namespace MaterialService

namespace MaterialServiceCSharp {

struct MaterialName {
    std::string typeName;
    std::string comment;
};

/// In the application's language; both are empty unless the entity is a scene primitive.
MaterialName GetMaterialName(const QVEntity* entity);

}  // namespace MaterialServiceCSharp
}  // namespace qv
