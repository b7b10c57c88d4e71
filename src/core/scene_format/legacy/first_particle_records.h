/*
 * Declares the first particle effect record and the small value types it is built from.
 * ParticleComponent is the only Record here; the others are plain structs that exist inside it or
 * inside one another. Each type lists its own stored fields by position, and a nested value takes
 * up one position in its owner, however many fields it has itself. Many values come with a
 * selector or a switch, and the alternatives it does not choose are stored as well.
 */
#pragma once

#include "core/scene_format/enums/particle_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/effect_values.h"
#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// The first form of a particle effect. Files hold it, but nothing converts it: such an effect keeps its defaults.

struct ParticleSimpleType {
    ParticleValueSimpleType PaticleSimpleType{};
    float SingleValue = 0;
    Vector2 Vector2Value;

    QV_FIELDS(PaticleSimpleType, SingleValue, Vector2Value)
};

struct ParticleFullType {
    ParticleValueFullType PaticleFullType{};
    float SingleValue = 0;
    Vector2 Vector2Value;

    QV_FIELDS(PaticleFullType, SingleValue, Vector2Value)
};

struct PaticleColorFullType {
    ParticleColorType ColorType{};
    Color ColorMin;
    Color ColorMax;

    QV_FIELDS(ColorType, ColorMin, ColorMax)
};

// Has numeric limits as well as two curves, but no selector of its own. What holds it has to say
// which of them count, as ParticleSizeOverLifetime does with ValueType.
struct PaticleCurveSimpleType {
    float MinValue = 0;
    float MaxValue = 0;
    SharedCurve MinCurve;
    SharedCurve MaxCurve;
    float Multiplier = 0;

    QV_FIELDS(MinValue, MaxValue, MinCurve, MaxCurve, Multiplier)
};

// Colour and alpha keys are separate lists, so they may differ in length and either may be absent.
// Do not pair them by index.
struct PaticleGradientType {
    qv::GradientMode GradientMode{};
    OptionalList<GradientColorKey> ColorKeys;
    OptionalList<GradientAlphaKey> AlphaKeys;

    QV_FIELDS(GradientMode, ColorKeys, AlphaKeys)
};

// The counterpart of ParticleSimpleType for vectors, with the same selector type. Its second
// alternative is a list, which may be absent and has no fixed length.
struct PaticleVector3SimpleType {
    ParticleValueSimpleType PaticleSimpleType{};
    Vector3 Vector3Value;
    OptionalList<Vector3> Vector3Array;

    QV_FIELDS(PaticleSimpleType, Vector3Value, Vector3Array)
};

struct ParticleVec3ChangeValue {
    bool IsShow = false;
    PaticleVector3SimpleType vector3Simple;

    QV_FIELDS(IsShow, vector3Simple)
};

// Carries both the plain and the three-axis form of a value. Both are stored even when Enable is
// false, so a change to the switch loses neither.
struct Particle3DValue {
    bool Enable = false;
    ParticleSimpleType SimpleValue;
    PaticleVector3SimpleType SimpleValue3D;

    QV_FIELDS(Enable, SimpleValue, SimpleValue3D)
};

// One set of numbers serves all emitter shapes. They are stored for each ShapeType, including
// numbers that a shape may have no use for.
struct ParticleShape {
    ParticleEmitterShape ShapeType{};
    float ShapeAngle = 0;
    float ShapeRadius = 0;
    float ShapeThickness = 0;
    float Arc = 0;
    Vector3 Scale;

    QV_FIELDS(ShapeType, ShapeAngle, ShapeRadius, ShapeThickness, Arc, Scale)
};

struct ParticleAnimation {
    ParticleSheetMode Mode{};
    Vector2 Titles;
    ParticleSheetAnimation AnimationType{};
    ParticleSimpleType FraneOverTime;

    QV_FIELDS(Mode, Titles, AnimationType, FraneOverTime)
};

struct ParticleSizeOverLifetime {
    bool SeparateAxes = false;
    // Stands once for all the curves below, which therefore cannot differ in kind from axis to
    // axis.
    ParticleValueFullType ValueType{};
    PaticleCurveSimpleType X;
    PaticleCurveSimpleType Y;
    PaticleCurveSimpleType Z;

    QV_FIELDS(SeparateAxes, ValueType, X, Y, Z)
};

struct ParticleRotationOverLifeTime {
    bool StartTime = false;
    ParticleSimpleType Start3DTime;
    PaticleVector3SimpleType Start3DTimeXYZ;

    QV_FIELDS(StartTime, Start3DTime, Start3DTimeXYZ)
};

struct ParticleLimitVelocityOverLifetime {
    // More than the switch its name suggests: it holds the IsShow flag together with the vector
    // value.
    ParticleVec3ChangeValue separateAxes;
    ParticleCoordinate paticleCoord{};
    float dampen = 0;

    QV_FIELDS(separateAxes, paticleCoord, dampen)
};

struct ParticleBurst {
    float time = 0;
    // The number of particles is stored here as a selectable value and again as the 16-bit limits
    // below, which reach no higher than 32767. Nothing in this struct keeps them in agreement.
    ParticleSimpleType count;
    int16_t minCount = 0;
    int16_t maxCount = 0;
    int32_t cycleCount = 0;
    float repeatInterval = 0;
    float probability = 0;

    QV_FIELDS(time, count, minCount, maxCount, cycleCount, repeatInterval, probability)
};

// Positions 0 to 32, from Animation to VelocityOverLifetimeModel, run in alphabetical order; from
// ColorOverLifetimeModel at 33 on they do not. Add a field at the end, after position 50, and do
// not sort the list: an insertion near the top would shift nearly all the stored fields.
struct ParticleComponent : Record {
    ParticleAnimation Animation;
    bool AutoRandomSeed = false;
    float Duration = 0;
    bool EmissionModel = false;
    ParticleVelocitySource EmitterVelocity{};
    bool Enable = false;
    float FlipRotation = 0;
    ParticleSimpleType GravityModifier;
    bool Looping = false;
    int32_t MaxParticles = 0;
    bool PlayOnAwake = false;
    bool Prewarm = false;
    ParticleSimpleType RateOverDistance;
    ParticleSimpleType RateOverTime;
    OptionalString ResourceID;
    PaticleVector3SimpleType RotationOveLifeTime;
    // Switches of this kind are separate fields, and the order varies: this one follows its value,
    // whereas ColorOverLifetimeModel comes before its own. Do not work out one position from the
    // other.
    bool RotationOverLifetimeModel = false;
    ParticleScalingMode ScalingMode{};
    ParticleShape Shape;
    bool ShapeModel = false;
    ParticleSimulationSpace SimulationSpace{};
    float SimulationSpeed = 0;
    float SortingFudge = 0;
    Color StartColor;
    ParticleSimpleType StartDelay;
    ParticleSimpleType StartLifeTime;
    ParticleSimpleType StartRotation;
    Particle3DValue StartSize3D;
    ParticleSimpleType StartSpeed;
    ParticleStopAction StopAction{};
    bool TextureSheetanimationModel = false;
    PaticleVector3SimpleType VelocityOverLifetime;
    bool VelocityOverLifetimeModel = false;
    bool ColorOverLifetimeModel = false;
    PaticleGradientType ColorOverLifetime;
    bool LimitVelocityOverLifetimeModel = false;
    ParticleLimitVelocityOverLifetime LimitVelocityOverLifetime;
    bool SizeOverLifetimeModel = false;
    ParticleSizeOverLifetime SizeOverLifetime;
    OptionalString Shader;
    ParticleRenderMode RenderMode{};
    float StretchedCameraScale = 0;
    float StretchedSpeedScale = 0;
    float StretchedLengthScale = 0;
    ParticleAlignment RenderAlignment{};
    Vector3 RenderPivot;
    // May be absent, which is not the same as a list without bursts.
    OptionalList<ParticleBurst> Bursts;
    int32_t OrderInlayer = 0;
    bool EnableGPUInstancing = false;
    // Stored at position 49, far from StartRotation at 26. The two are separate fields, and
    // setting one does not update the other.
    Particle3DValue StartRotation3D;
    float RendererMaxParticleSize = 0;

    QV_FIELDS(Animation, AutoRandomSeed, Duration, EmissionModel, EmitterVelocity, Enable, FlipRotation,
              GravityModifier, Looping, MaxParticles, PlayOnAwake, Prewarm, RateOverDistance, RateOverTime, ResourceID,
              RotationOveLifeTime, RotationOverLifetimeModel, ScalingMode, Shape, ShapeModel, SimulationSpace,
              SimulationSpeed, SortingFudge, StartColor, StartDelay, StartLifeTime, StartRotation, StartSize3D,
              StartSpeed, StopAction, TextureSheetanimationModel, VelocityOverLifetime, VelocityOverLifetimeModel,
              ColorOverLifetimeModel, ColorOverLifetime, LimitVelocityOverLifetimeModel, LimitVelocityOverLifetime,
              SizeOverLifetimeModel, SizeOverLifetime, Shader, RenderMode, StretchedCameraScale, StretchedSpeedScale,
              StretchedLengthScale, RenderAlignment, RenderPivot, Bursts, OrderInlayer, EnableGPUInstancing,
              StartRotation3D, RendererMaxParticleSize)
};

}  // namespace qv::legacy
