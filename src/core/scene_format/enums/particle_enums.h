#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

enum class ParticleShader : int32_t { Additive, AlphaBlended, Multiply };

/// The wider list of particle shaders that the editor once offered; no stored value holds one.
enum class ParticleShaderType : int32_t {
    Additive,
    AlphaBlended,
    AnimAlphaBlended,
    AlphaBlendedPremultiply,
    StandardUnlit,
    StandarSurface,
};

/// Modes of values that are only ever curves; no stored value holds one.
enum class ParticleCurvesType : int32_t { Curve, RandomBetweenTwoCurves };

/// Modes of values that are a curve or two constants; no stored value holds one.
enum class CurveAndConstants : int32_t { Curve, RandomBetweenTwoConstants };

/// The shapes that the editor offers, numbered as in ParticleEmitterShape.
enum class ParticleShapeType : int32_t {
    Sphere = 0,
    Hemisphere = 2,
    Cone = 4,
    Box = 5,
    Circle = 10,
    SingleSidedEdge = 12,
};

/// The modes that the editor offers, numbered as in ParticleSpawnMode.
enum class ParticleShapeMultiModeValue : int32_t { Random, Loop, PingPong };

enum class ParticleSingleValueType : int32_t { Constant, Curve };

enum class ParticleSizeModeType : int32_t { SingleAxesSize, SeparateAxesSize };

enum class ParticleValueFullType : int32_t { Constant, Curve, RandomBetweenTwoConstants, RandomBetweenTwoCurves };

enum class ParticleValueSimpleType : int32_t { Constant, RandomBetweenTwoConstants };

/// The modes that the editor offers, numbered as in ParticleSheetTimeMode.
enum class ParticleAnimationTimeMode : int32_t { Lifetime = 0, FPS = 2 };

enum class ParticleBoxEmifrom : int32_t { Volume, Shell, Edge };

enum class ParticleColorType : int32_t { Color, RandomBetweenTwoColors };

enum class ParticleAllColorType : int32_t {
    Color,
    Gradient,
    RandomBetweenTwoColors,
    RandomBetweenTwoGradients,
    RandomColor,
};

enum class ParticleConeEmitfrom : int32_t { Base, Volume };

enum class ParticleCoordinate : int32_t { Local, World };

enum class ParticleGradientType : int32_t { Gradient, RandomBetweenTwoGradients };

enum class ParticleLimitModeType : int32_t { SingleAxesLimit, SeparateAxesLimit };

enum class ParticleMinorityValueType : int32_t { Curve, RandomBetweenTwoConstants, RandomBetweenTwoCurves };

enum class ParticleRotationModeType : int32_t { SingleAxesRotation, SeparateAxesRotation };

/// Whether an effect follows the time scale.
enum class ParticleScaled : int32_t { Scaled, UnScaled };

enum class ParticleSheetMode : int32_t { Grid, Sprites };

enum class ParticleSheetTimeMode : int32_t { Lifetime, Speed, FramesPerSecond };

enum class ParticleSheetAnimation : int32_t { WholeSheet, SingleRow };

enum class ParticleVelocitySource : int32_t { Transform, RigidBody };

enum class ParticleRenderMode : int32_t { Billboard, Stretch, HorizontalBillboard, VerticalBillboard, Mesh, None };

enum class ParticleAlignment : int32_t { View, World, Local, Facing, Velocity };

enum class ParticleScalingMode : int32_t { Hierarchy, Local, Shape };

/// How successive particles are placed along the emitter.
enum class ParticleSpawnMode : int32_t { Random, Loop, PingPong, BurstSpread };

enum class ParticleEmitterShape : int32_t {
    Sphere,
    SphereShell,
    Hemisphere,
    HemisphereShell,
    Cone,
    Box,
    Mesh,
    ConeShell,
    ConeVolume,
    ConeVolumeShell,
    Circle,
    CircleEdge,
    SingleSidedEdge,
    MeshRenderer,
    SkinnedMeshRenderer,
    BoxShell,
    BoxEdge,
    Donut,
    Rectangle,
    Sprite,
    SpriteRenderer,
};

enum class ParticleSimulationSpace : int32_t { Local, World, Custom };

enum class ParticleStopAction : int32_t { None, Disable, Destroy, Callback };

}  // namespace qv
