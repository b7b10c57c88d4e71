#pragma once

#include "core/runtime/tables/row_reader.h"

// Materials, sky, terrain and picture quality.
namespace qv::config {

/// How a material looks and behaves.
struct MaterialPhysicInfoConfig {
    int32_t Id = 0;
    std::string MaterialComment;
    int32_t MaterialType = 0;
    std::string ResourceName, Shader;
    float Reflectance = 0, Transparency = 0;
    Vector3 Color;
    float Metallic = 0, Smoothness = 0, Density = 0, Friction = 0;
    float Bounciness = 0;
    bool Emission = false;
    std::string MaterialName;
    Vector2 MaterialTiling;
    int32_t Visiable = 0, IndexInAtlas = 0;
    float FrictionWeight = 1;  ///< Its column is not read.

    QV_TABLE_ROW(MaterialPhysicInfoConfig, Id, MaterialComment, MaterialType, ResourceName, Shader, Reflectance,
                 Transparency, As(Color, cell::HexColor), Metallic, Smoothness, Density, Friction, Bounciness, Emission,
                 Skip{}, MaterialName, As(MaterialTiling, cell::Tiling), Visiable, IndexInAtlas)
};

struct MaterialtypeInfoConfig {
    int32_t Id = 0;
    std::string Materialtype;
    int32_t Visiable = 0;

    QV_TABLE_ROW(MaterialtypeInfoConfig, Id, Materialtype, Skip{}, Visiable)
};

struct SkyboxMaterialConfig {
    int32_t Id = 0;
    std::string SkyboxMaterialComment, SkyboxMaterialName, FrontTexture, BackTexture;
    std::string LeftTexture, RightTexture, UpTexture, DownTexture;

    QV_TABLE_ROW(SkyboxMaterialConfig, Id, SkyboxMaterialComment, SkyboxMaterialName, FrontTexture, BackTexture,
                 LeftTexture, RightTexture, UpTexture, DownTexture)
};

/// No line of this table is refused: a missing or bad number is 0.
struct TerrainMaterialInfoConfig {
    int32_t ID = 0;
    std::string Name, TextureName;
    int32_t DefaultMeshType = 0;
    std::string SmoothMesh, IrregularMesh, RegularMesh, Description;
    float Horizontal = 0, Vertical = 0;

    static constexpr std::string_view kTable = "TerrainMaterialInfoConfig";
    int32_t GetEntry() const { return ID; }
    void Deserialize(std::string_view line);
};

struct BiomeConfig {
    int16_t Id = 0;
    std::string Biome;
    bool XConstraint = false;
    float MinX = 0, MaxX = 0;
    bool YConstraint = false;
    float MinY = 0, MaxY = 0;
    bool ZConstraint = false;
    float MinZ = 0, MaxZ = 0;
    bool NoiseConstraint = false;
    float MinNoise = 0, MaxNoise = 0, Weight = 0;

    QV_TABLE_ROW(BiomeConfig, Id, kRestOptional, Biome, XConstraint, MinX, MaxX, YConstraint, MinY, MaxY, ZConstraint,
                 MinZ, MaxZ, NoiseConstraint, MinNoise, MaxNoise, Weight)
};

struct PostProcessConfig {
    int16_t Id = 0;
    bool Fog = false, Antialiasing = false, AmbientOcclusion = false, ScreenSpaceReflection = false;
    bool DepthOfField = false, MotionBlur = false, EyeAdaptation = false, Bloom = false;
    bool ColorGrading = false, UserLut = false, ChromaticAberration = false, Grain = false;
    bool Vignette = false, Dithering = false;

    QV_TABLE_ROW(PostProcessConfig, Id, kRestOptional, As(Fog, cell::IsOne), As(Antialiasing, cell::IsOne),
                 As(AmbientOcclusion, cell::IsOne), As(ScreenSpaceReflection, cell::IsOne),
                 As(DepthOfField, cell::IsOne), As(MotionBlur, cell::IsOne), As(EyeAdaptation, cell::IsOne),
                 As(Bloom, cell::IsOne), As(ColorGrading, cell::IsOne), As(UserLut, cell::IsOne),
                 As(ChromaticAberration, cell::IsOne), As(Grain, cell::IsOne), As(Vignette, cell::IsOne),
                 As(Dithering, cell::IsOne))
};

/// A quality level's settings are in the row whose id is its number plus 4.
struct QualitySettingConfig {
    int16_t Id = 0;
    std::string Type, Level;
    int32_t StudioPostProcess = 0, LobbyPostProcess = 0, GameWorldPostProcess = 0;
    float Resolution = 0;
    bool UseReflection = false, NormalAndMetallicMap = false, UseFog = false;
    int32_t QualityLevel = 0, ShadowResolution = 0, ShadowDistance = 0, ShadowCascades = 0;
    bool SoftParticle = false;
    int32_t AntiAliasing = 0, PixelLightCount = 0;

    QV_TABLE_ROW(QualitySettingConfig, Id, kRestOptional, Type, Level, StudioPostProcess, LobbyPostProcess,
                 GameWorldPostProcess, Resolution, As(UseReflection, cell::IsOne),
                 As(NormalAndMetallicMap, cell::IsOne), As(UseFog, cell::IsOne), QualityLevel, ShadowResolution,
                 ShadowDistance, ShadowCascades, As(SoftParticle, cell::IsOne), AntiAliasing, PixelLightCount)
};

struct ColorInfoConfig {
    int32_t ID = 0;
    std::string colorValue;

    QV_TABLE_ROW(ColorInfoConfig, ID, colorValue)
};

}  // namespace qv::config
