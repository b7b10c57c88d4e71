#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/scene_format/enums/particle_enums.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/render/shader.h"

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

/// A material with the blending, keywords and texture of the request; its colour and placement are the caller's to set.
/// Only scene primitives share theirs. Without an entity it is a plain copy of the base material.
render::MaterialPtr GetStandardMaterial(const MaterialRequest& request, QVEntity* entity);
/// The same for a body part. Only mesh parts get an alpha test.
render::MaterialPtr GetHumanoidMaterial(QVEntity* entity, MaterialRequest request, const HumanoidLayers& layers);

/// The shared built-in assets of a base name, or none.
std::shared_ptr<const render::Material> LoadMaterial(std::string_view baseName);
render::TexturePtr LoadTexture(std::string_view baseName);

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
