/*
 * Declares the records for a scene's surroundings: cameras, lights, ambient light, fog, sky and
 * terrain. Each names its stored members by position in QV_FIELDS, while runtime handles and
 * remembered earlier values stay out of that list. Most colours are a Vector3 with the alpha,
 * where there is one, in a separate float, so both must be read to get the whole colour. Initial
 * values that are not zero, such as those of the camera and the terrain material, are what a new
 * record has before anything is read into it.
 */
#pragma once

#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/legacy/record.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct CameraComponent : Record {
    // Qualified because the member hides the type of the same name inside this struct.
    qv::CameraType CameraType{};
    int32_t Subject = 0;  ///< The GUID of the followed object.
    float Transparency = 0;
    float FieldOfView = 0;
    float Distance = 0;
    float Pitch = 0;
    float Yaw = 0;
    bool CrateFollow = false;
    bool Occlusion = false;
    float MinZoomDistance = 0;
    float MaxZoomDistance = 0;
    Vector3 Offset;
    float MinPitchDistance = 0;
    float MaxPitchDistance = 0;
    bool Active = false;
    Vector3 Position{0, 30, 0};
    Vector3 LookAtPosition;
    // The numbers match those of Position but mean something else: here they are angles, a turn of
    // 30 about the y axis, and there a point 30 up the y axis.
    Quaternion Rotation = Quaternion::Euler({0, 30, 0});
    float ZAngle = 0;
    float FarClipPlane = 128;

    // Not stored.
    Vector3 HeadDistance;
    // Created with the record, so it can be filled without first checking for a list.
    SharedList<RuntimeObject> BlockList = NewList<RuntimeObject>();
    bool isZoom = false;

    QV_FIELDS(CameraType, Subject, Transparency, FieldOfView, Distance, Pitch, Yaw, CrateFollow, Occlusion,
              MinZoomDistance, MaxZoomDistance, Offset, MinPitchDistance, MaxPitchDistance, Active, Position,
              LookAtPosition, Rotation, ZAngle, FarClipPlane)
};

struct MapCamereComponent : Record {
    Vector3 Position;
    // Starts as all zeros, which is no rotation at all, unlike the camera's, which starts as a
    // valid turn.
    Quaternion Rotation{0, 0, 0, 0};

    QV_FIELDS(Position, Rotation)
};

struct LightComponent : Record {
    bool EnableComponent = false;
    LightComType LigthComType{};
    float LigthRange = 0;
    float LightIntensity = 0;
    float LightIntensityMultiplier = 0;
    float LigthSpotAngle = 0;
    Vector3 LigthColor;
    float LigthColorA = 0;
    OptionalString Cookie;
    float CookieSize = 0;
    ShadowKind LigthShadows{};
    float LigthShadowStrength = 0;
    ShadowDetail LigthShadowResolution{};
    float LigthShadowBias = 0;
    float LigthShadowNormalBias = 0;
    float LigthShadowNearPlane = 0;
    bool LigthDrawHalo = false;
    // Belongs to Cookie but is stored last, at position 17, while Cookie is at 8. Moving it next
    // to Cookie would shift the fields from CookieSize on.
    int64_t GoodsID_Cookie = 0;

    // Not stored.
    OptionalString LastCookie;
    bool IsFirstRun = false;

    QV_FIELDS(EnableComponent, LigthComType, LigthRange, LightIntensity, LightIntensityMultiplier, LigthSpotAngle,
              LigthColor, LigthColorA, Cookie, CookieSize, LigthShadows, LigthShadowStrength, LigthShadowResolution,
              LigthShadowBias, LigthShadowNormalBias, LigthShadowNearPlane, LigthDrawHalo, GoodsID_Cookie)
};

// Not a LightComponent with extra fields: it has no type, range, spot angle or goods id, and adds
// a position and a direction. The shared fields are at other positions too, Cookie at 5 here and
// at 8 there.
struct DirectionalLightComponent : Record {
    bool EnableComponent = false;
    float LightIntensity = 0;
    float LightIntensityMultiplier = 0;
    Vector3 LightColor;
    float LightColorA = 0;
    OptionalString Cookie;
    float CookieSize = 0;
    ShadowKind LightShadows{};
    float LightShadowStrength = 0;
    ShadowDetail LightShadowResolution{};
    float LightShadowBias = 0;
    float LightShadowNormalBias = 0;
    float LightShadowNearPlane = 0;
    bool LightDrawHalo = false;
    Vector3 Position;
    Vector3 Direction;

    QV_FIELDS(EnableComponent, LightIntensity, LightIntensityMultiplier, LightColor, LightColorA, Cookie, CookieSize,
              LightShadows, LightShadowStrength, LightShadowResolution, LightShadowBias, LightShadowNormalBias,
              LightShadowNearPlane, LightDrawHalo, Position, Direction)
};

struct LightingComponent : Record {
    float AmbientIntensity = 0;
    Vector3 AmbientSkyColor;
    Vector3 AmbientEquatorColor;
    Vector3 AmbientGroundColor;
    Vector3 AmbientLight;
    float AmbientSkyColorA = 0;
    float AmbientEquatorColorA = 0;
    float AmbientGroundColorA = 0;
    float AmbientLightA = 0;
    OptionalString SkyMaterial;
    float ReflectionIntensity = 0;
    LightingComType LightingMode{};

    // Not stored.
    OptionalString LastSkyMaterial;

    // Position 0 is a gap, so AmbientIntensity is at 1 and LightingMode at 12. The four colours
    // are at 2 to 5 and their alphas at 6 to 9 in the same order, so the alpha of a colour is four
    // positions after it.
    QV_FIELDS(kGap, AmbientIntensity, AmbientSkyColor, AmbientEquatorColor, AmbientGroundColor, AmbientLight,
              AmbientSkyColorA, AmbientEquatorColorA, AmbientGroundColorA, AmbientLightA, SkyMaterial,
              ReflectionIntensity, LightingMode)
};

struct FogMaterialComponent : Record {
    bool EnableFog = false;
    Vector3 FogColor{0.5f, 0.5f, 0.5f};
    float FogStartDistance = 0;
    float FogEndDistance = 0;

    QV_FIELDS(EnableFog, FogColor, FogStartDistance, FogEndDistance)
};

struct SkyMaterialComponent : Record {
    OptionalString FrontTexture;
    OptionalString BackTexture;
    OptionalString LeftTexture;
    OptionalString RightTexture;
    OptionalString UpTexture;
    OptionalString DownTexture;
    int32_t SkyMaterialID = 0;
    int64_t GoodsID_FrontTexture = 0;
    int64_t GoodsID_BackTexture = 0;
    int64_t GoodsID_LeftTexture = 0;
    int64_t GoodsID_RightTexture = 0;
    int64_t GoodsID_UpTexture = 0;
    int64_t GoodsID_DownTexture = 0;

    // The six goods ids follow the order of the six textures, with SkyMaterialID between the
    // groups. The id for a texture is thus seven positions after it: LeftTexture is at 2 and
    // GoodsID_LeftTexture at 9. A new face order would have to change both groups.
    QV_FIELDS(FrontTexture, BackTexture, LeftTexture, RightTexture, UpTexture, DownTexture, SkyMaterialID,
              GoodsID_FrontTexture, GoodsID_BackTexture, GoodsID_LeftTexture, GoodsID_RightTexture, GoodsID_UpTexture,
              GoodsID_DownTexture)
};

struct TerrainVolumeComponent : Record {
    OptionalString RelativePathToVoxelDatabase;
    VoxelDatabasePaths BasePath{};
    qv::WritePermissions WritePermissions{};

    // Not stored.
    RuntimeObject volume;
    RuntimeObject volumeData;
    RuntimeObject collider;

    QV_FIELDS(RelativePathToVoxelDatabase, BasePath, WritePermissions)
};

struct TerrainMaterialConfigComponent : Record {
    // An absent list and an empty one are different states, and a new record starts with the
    // absent one. Check that it is there before going through the ids.
    OptionalList<int32_t> materialIds;

    // Not stored.
    RuntimeObject materialConfigList;

    QV_FIELDS(materialIds)
};

struct TerrainPhysicalMaterialComponent : Record {
    // Starts at a usable friction instead of 0, so a new record does not make the ground
    // frictionless.
    float Friction = 0.3f;
    float Bounciness = 0.49f;

    // Not stored.
    RuntimeObject Material;

    QV_FIELDS(Friction, Bounciness)
};

}  // namespace qv::legacy
