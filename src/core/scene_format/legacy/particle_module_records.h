/*
 * Holds the settings of a particle effect as plain records with no logic of their own. A struct
 * gives its members defaults and ends with QV_FIELDS, whose order fixes the keys: the first name
 * has key 0. Generic code that knows a record's type only at run time reaches the members through
 * that list. The order of the declarations therefore does not matter to storage, while the order
 * of the list decides what a stored array means.
 */
#pragma once

#include "core/scene_format/enums/particle_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/effect_values.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// One record for each module of a particle effect; each converts into the component with its union key as index.

struct ParticleMainModuleComponent : Record {
    float Duration = 5;
    bool Looping = true;
    bool Prewarm = false;
    ParticleTwoValueSwitch StartDelay;
    ParticleFourValueSwitch StartLifetime;
    ParticleFourValueSwitch StartSpeed;
    float FlipRotation = 0;
    ParticleFiveColorSwitch StartColor;
    ParticleFourValueSwitch GravityModifier;
    // Empty braces give the zero value. EmitterVelocity below is the one mode in this record that
    // starts from a named value instead.
    ParticleCoordinate SimulationSpace{};
    float SimulationSpeed = 1;
    ParticleScaled DeltaTime{};
    ParticleScalingMode ScalingMode{};
    bool PlayOnAwake = true;
    ParticleVelocitySource EmitterVelocity = ParticleVelocitySource::RigidBody;
    int32_t MaxParticles = 1000;
    bool AutoRandomSeed = true;
    ParticleStopAction StopAction{};
    // The mode, the single value and the vector value are separate fields at keys 18, 19 and 20,
    // so a record holds both forms at once and setting one does not clear the other. Rotation
    // repeats the pattern at keys 21 to 23.
    ParticleSizeModeType SizeModeType{};
    ParticleFourValueSwitch SingleStartSize;
    ParticleFourVector3Switch VecStartSize;
    ParticleRotationModeType RotationModeType{};
    ParticleFourValueSwitch SingleStartRotation;
    ParticleFourVector3Switch VecStartRotation;
    // A plain bool at the last key, 24. The other module records here start with a
    // ParticleModuleProperty at key 0 instead, so code that treats the modules alike has to allow
    // for this one.
    bool Enable = true;

    // Keys count from 0 in this order: StartColor is 7, MaxParticles 15 and Enable 24. A new field
    // belongs at the end, because one put in the middle shifts the keys after it and stored arrays
    // would be read into the wrong members.
    QV_FIELDS(Duration, Looping, Prewarm, StartDelay, StartLifetime, StartSpeed, FlipRotation, StartColor,
              GravityModifier, SimulationSpace, SimulationSpeed, DeltaTime, ScalingMode, PlayOnAwake, EmitterVelocity,
              MaxParticles, AutoRandomSeed, StopAction, SizeModeType, SingleStartSize, VecStartSize, RotationModeType,
              SingleStartRotation, VecStartRotation, Enable)
};

struct ParticleEmissionModuleComponent : Record {
    ParticleModuleProperty EmissionModule;
    ParticleFourValueSwitch RateOverTime;
    ParticleFourValueSwitch RateOverDistance;
    // A second ParticleModuleProperty, at key 3. The burst values after it are flat fields at keys
    // 4 to 10 and not a list, so the record has room for one set of them.
    ParticleModuleProperty Bursts;
    float BurstTime = 0;
    ParticleFourValueSwitch BurstCount;
    int32_t BurstCycles = 0;
    float BurstInterval = 0;
    float BurstProbability = 0;
    int32_t BurstMinCount = 0;
    int32_t BurstMaxCount = 0;

    QV_FIELDS(EmissionModule, RateOverTime, RateOverDistance, Bursts, BurstTime, BurstCount, BurstCycles, BurstInterval,
              BurstProbability, BurstMinCount, BurstMaxCount)
};

struct ParticleShapeModuleComponent : Record {
    ParticleModuleProperty ShapeModule;
    ParticleShapeType ShapeType{};
    float ShapeRadius = 0;
    float RadiusThickness = 0;
    // An integer, unlike Spread and Angle, so it cannot hold a fraction.
    int32_t Arc = 0;
    ParticleSpawnMode Mode{};
    float Spread = 0;
    float Angle = 0;
    Vector3 Scale;
    ParticleShapeMultiModeValue MeshMode{};

    // The two gaps hold keys 8 and 9, which belong to no member. They keep Scale at 10 and
    // MeshMode at 11; without them both would move down by two.
    QV_FIELDS(ShapeModule, ShapeType, ShapeRadius, RadiusThickness, Arc, Mode, Spread, Angle, kGap, kGap, Scale,
              MeshMode)
};

struct ParticleVelocityOverLifetimeModuleComponent : Record {
    ParticleModuleProperty VelocityOverLifetimeModule;
    ParticleFourVector3Switch LinearSpeed;
    ParticleCoordinate Space{};

    QV_FIELDS(VelocityOverLifetimeModule, LinearSpeed, Space)
};

struct ParticleLimitOverLifetimeModuleComponent : Record {
    ParticleModuleProperty LimitVelocityOverLifetimeModule;
    // A mode and not a bool, in spite of its name. SingleSpeed at key 2 and VecSpeed at key 3 are
    // both stored beside it.
    ParticleLimitModeType SeparateAxes{};
    ParticleFourValueSwitch SingleSpeed;
    ParticleFourVector3Switch VecSpeed;
    float Dampen = 0;
    ParticleCoordinate SpaceType{};
    ParticleFourValueSwitch Drag;

    QV_FIELDS(LimitVelocityOverLifetimeModule, SeparateAxes, SingleSpeed, VecSpeed, Dampen, SpaceType, Drag)
};

struct ParticleColorOverLifetimeModuleComponent : Record {
    ParticleModuleProperty ColorOverLifetimeModule;
    ParticleTwoGradientSwitch Color;

    QV_FIELDS(ColorOverLifetimeModule, Color)
};

struct ParticleSizeOverLifetimeModuleComponent : Record {
    ParticleModuleProperty SizeOverLifetimeModule;
    ParticleSizeModeType SizeAxes{};
    // The size module has switch types of its own, where the limit and rotation modules use
    // ParticleFourValueSwitch and ParticleFourVector3Switch. Code written for those does not carry
    // over unchanged.
    ParticleMinorityValueSwitch SingleSize;
    ParticleNoLableMinorityVector3Switch VecSize;

    QV_FIELDS(SizeOverLifetimeModule, SizeAxes, SingleSize, VecSize)
};

struct ParticleRotationOverLifetimeModuleComponent : Record {
    ParticleModuleProperty RotationOverLifetimeModule;
    ParticleRotationModeType RotationAxes{};
    ParticleFourValueSwitch SingleAngularVelocity;
    ParticleFourVector3Switch VecAngularVelocity;

    QV_FIELDS(RotationOverLifetimeModule, RotationAxes, SingleAngularVelocity, VecAngularVelocity)
};

struct ParticleTextureSheetAnimationModuleComponent : Record {
    ParticleModuleProperty TextureSheetAnimationModule;
    ParticleSheetMode TextureMode{};
    Vector2 Tiles;
    ParticleSheetAnimation Animation{};
    ParticleFourValueSwitch FrameoverTime;
    ParticleAnimationTimeMode TimeMode{};

    // The names in this list also serve lookups by name, so FrameoverTime is found only in this
    // spelling, and renaming the member changes what callers must ask for.
    QV_FIELDS(TextureSheetAnimationModule, TextureMode, Tiles, Animation, FrameoverTime, TimeMode)
};

struct ParticleRendererModuleComponent : Record {
    ParticleModuleProperty RendererModule;
    ParticleRenderMode RenderMode{};
    float SortingFudge = 0;
    ParticleAlignment RenderAlignment{};
    Vector3 Pivot;
    int32_t OrderInLayer = 0;
    float CameraVelocityScale = 0;
    float VelocityScale = 0;
    float LengthScale = 0;
    float MaxParticleSize = 0;
    bool EnableGpuInstancing = false;
    // A ParticleShader value and not text, in spite of its name.
    ParticleShader ShaderName{};
    float SpeedScale = 0;

    QV_FIELDS(RendererModule, RenderMode, SortingFudge, RenderAlignment, Pivot, OrderInLayer, CameraVelocityScale,
              VelocityScale, LengthScale, MaxParticleSize, EnableGpuInstancing, ShaderName, SpeedScale)
};

}  // namespace qv::legacy
