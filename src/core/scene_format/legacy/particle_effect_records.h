/*
 * Describes a whole particle effect of the older format in two forms: nested module groups and a
 * flat set of members in one record. The group types are plain values with a field list and a
 * memberwise comparison. The serializer record holds each group as an optional next to the flat
 * members with the same meaning. After a read, OnAfterDeserialize moves every group that is
 * present into the flat members and clears it, so the flat form is the one to use from then on. A
 * setting that exists in both forms must be kept in step across the group, the record and that
 * conversion.
 */
#pragma once

#include "core/scene_format/enums/particle_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/records/effect_values.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

// A whole particle effect in one record, and the nested groups in which it once held its modules.

struct ParticleValueAndVector3Switch {
    // A plain flag here, where the three switch types that follow have a mode enum in its place.
    bool isEnable = false;
    OptionalString valueLable;
    ParticleFourValueSwitch fourValue;
    ParticleFourVector3Switch fourVector3;

    QV_FIELDS(isEnable, valueLable, fourValue, fourVector3)

    bool operator==(const ParticleValueAndVector3Switch& o) const {
        using namespace ValueEquality;
        // The using directive stays inside the operator, so including this header does not bring
        // Same into the namespace. The comparison is written by hand: a member added to the type
        // must be added here and in QV_FIELDS, or two different values would compare equal.
        return Same(isEnable, o.isEnable) && Same(valueLable, o.valueLable) && Same(fourValue, o.fourValue) &&
               Same(fourVector3, o.fourVector3);
    }
};

// Used by the effect's SizeMode group for the start size.
struct ParticleSizeValueAndVector3Switch {
    ParticleSizeModeType sizeMode{};
    // Stored and compared, but not carried into the flat members, so the label ends when the group
    // is cleared.
    OptionalString valueLable;
    // Both the single value and the vector are stored, whichever one the mode selects, so the one
    // not selected survives a round trip.
    ParticleFourValueSwitch fourValue;
    ParticleFourVector3Switch fourVector3;

    QV_FIELDS(sizeMode, valueLable, fourValue, fourVector3)

    bool operator==(const ParticleSizeValueAndVector3Switch& o) const {
        using namespace ValueEquality;
        return Same(sizeMode, o.sizeMode) && Same(valueLable, o.valueLable) && Same(fourValue, o.fourValue) &&
               Same(fourVector3, o.fourVector3);
    }
};

// Serves two places: the start rotation in the effect's RotationMode group, and the mode inside
// ParticleRotationOverLifetimeModule. A change here affects both.
struct ParticleRotationValueAndVector3Switch {
    ParticleRotationModeType rotationMode{};
    OptionalString valueLable;
    ParticleFourValueSwitch fourValue;
    ParticleFourVector3Switch fourVector3;

    QV_FIELDS(rotationMode, valueLable, fourValue, fourVector3)

    bool operator==(const ParticleRotationValueAndVector3Switch& o) const {
        using namespace ValueEquality;
        return Same(rotationMode, o.rotationMode) && Same(valueLable, o.valueLable) && Same(fourValue, o.fourValue) &&
               Same(fourVector3, o.fourVector3);
    }
};

// Used within ParticleLimitVelocityOverLifetimeModule, whose conversion splits it into
// SeparateAxes, SingleSpeed and VecSpeed.
struct ParticleLimitValueAndVector3Switch {
    ParticleLimitModeType limitMode{};
    OptionalString valueLable;
    ParticleFourValueSwitch fourValue;
    ParticleFourVector3Switch fourVector3;

    QV_FIELDS(limitMode, valueLable, fourValue, fourVector3)

    bool operator==(const ParticleLimitValueAndVector3Switch& o) const {
        using namespace ValueEquality;
        return Same(limitMode, o.limitMode) && Same(valueLable, o.valueLable) && Same(fourValue, o.fourValue) &&
               Same(fourVector3, o.fourVector3);
    }
};

struct ParticleBurstsItem {
    float Time = 0;
    ParticleFourValueSwitch Count;
    int32_t Cycles = 0;
    float Interval = 0;
    float Probability = 0;
    // Both counts are 16-bit here and end at 32767, while the flat BurstMinCount and BurstMaxCount
    // have 32 bits. Moving a value from the flat form back into this one could therefore overflow.
    int16_t MinCount = 0;
    int16_t MaxCount = 0;

    QV_FIELDS(Time, Count, Cycles, Interval, Probability, MinCount, MaxCount)

    bool operator==(const ParticleBurstsItem& o) const {
        using namespace ValueEquality;
        return Same(Time, o.Time) && Same(Count, o.Count) && Same(Cycles, o.Cycles) && Same(Interval, o.Interval) &&
               Same(Probability, o.Probability) && Same(MinCount, o.MinCount) && Same(MaxCount, o.MaxCount);
    }
};

// Holds exactly one burst, not a list, which is why the flat form can spread it over single
// members.
struct ParticleNewBurstsViewItem {
    bool isEnable = false;
    ParticleBurstsItem burstsItem;

    QV_FIELDS(isEnable, burstsItem)

    bool operator==(const ParticleNewBurstsViewItem& o) const {
        using namespace ValueEquality;
        return Same(isEnable, o.isEnable) && Same(burstsItem, o.burstsItem);
    }
};

struct ParticleEmissionModule {
    bool Enable = false;
    ParticleFourValueSwitch RateOverTime;
    ParticleFourValueSwitch RateOverDistance;
    // Its flag becomes the flat Bursts property, and its item becomes the members whose names
    // start with Burst.
    ParticleNewBurstsViewItem Bursts;

    QV_FIELDS(Enable, RateOverTime, RateOverDistance, Bursts)

    bool operator==(const ParticleEmissionModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(RateOverTime, o.RateOverTime) &&
               Same(RateOverDistance, o.RateOverDistance) && Same(Bursts, o.Bursts);
    }
};

// The parameters are not a union selected by Shape: all of them are stored and copied whatever the
// shape is, so changing Shape leaves the others in place.
struct ParticleShapeModule {
    bool Enable = false;
    ParticleShapeType Shape{};
    float Radius = 0;
    float RadiusThickness = 0;
    // A whole number in both forms, so the conversion does not round it.
    int32_t Arc = 0;
    ParticleSpawnMode Mode{};
    float Spread = 0;
    float Angle = 0;
    ParticleConeEmitfrom ConeEmitfrom{};
    ParticleBoxEmifrom BoxEmitfrom{};
    Vector3 Scale;

    QV_FIELDS(Enable, Shape, Radius, RadiusThickness, Arc, Mode, Spread, Angle, ConeEmitfrom, BoxEmitfrom, Scale)

    bool operator==(const ParticleShapeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(Shape, o.Shape) && Same(Radius, o.Radius) &&
               Same(RadiusThickness, o.RadiusThickness) && Same(Arc, o.Arc) && Same(Mode, o.Mode) &&
               Same(Spread, o.Spread) && Same(Angle, o.Angle) && Same(ConeEmitfrom, o.ConeEmitfrom) &&
               Same(BoxEmitfrom, o.BoxEmitfrom) && Same(Scale, o.Scale);
    }
};

struct ParticleVelocityOverLifetimeModule {
    bool Enable = false;
    ParticleFourVector3Switch Linear;
    // Becomes the flat Space, while the Space of the velocity limit becomes SpaceType.
    ParticleCoordinate Space{};

    QV_FIELDS(Enable, Linear, Space)

    bool operator==(const ParticleVelocityOverLifetimeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(Linear, o.Linear) && Same(Space, o.Space);
    }
};

// Has no drag setting, so converting this group resets the flat Drag to its default.
struct ParticleLimitVelocityOverLifetimeModule {
    bool Enable = false;
    ParticleLimitValueAndVector3Switch LimitMode;
    float Dampen = 0;
    ParticleCoordinate Space{};

    QV_FIELDS(Enable, LimitMode, Dampen, Space)

    bool operator==(const ParticleLimitVelocityOverLifetimeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(LimitMode, o.LimitMode) && Same(Dampen, o.Dampen) && Same(Space, o.Space);
    }
};

struct ParticleColorOverLifetimeModule {
    bool Enable = false;
    ParticleTwoGradientSwitch Color;

    QV_FIELDS(Enable, Color)

    bool operator==(const ParticleColorOverLifetimeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(Color, o.Color);
    }
};

// Keeps its mode and both values as direct members instead of wrapping them in a switch type, so
// there is no label here.
struct ParticleSizeOverLifetimeModule {
    bool Enable = false;
    // Becomes the flat SizeAxes, not SizeModeType, which belongs to the start size.
    ParticleSizeModeType SizeMode{};
    ParticleMinorityValueSwitch minorityValue;
    ParticleNoLableMinorityVector3Switch minorityVector3;

    QV_FIELDS(Enable, SizeMode, minorityValue, minorityVector3)

    bool operator==(const ParticleSizeOverLifetimeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(SizeMode, o.SizeMode) && Same(minorityValue, o.minorityValue) &&
               Same(minorityVector3, o.minorityVector3);
    }
};

struct ParticleRotationOverLifetimeModule {
    bool Enable = false;
    // Has the same type as the effect's RotationMode group. The enclosing module is what makes the
    // conversion choose the members for rotation over lifetime and not those for the start
    // rotation.
    ParticleRotationValueAndVector3Switch RotationMode;

    QV_FIELDS(Enable, RotationMode)

    bool operator==(const ParticleRotationOverLifetimeModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(RotationMode, o.RotationMode);
    }
};

struct ParticleTextureSheetAnimationModule {
    bool Enable = false;
    ParticleSheetMode Mode{};
    Vector2 Tiles;
    ParticleSheetAnimation Animation{};
    // The flat TimeMode has another enum type, and the conversion casts between them by number.
    ParticleSheetTimeMode TimeMode{};
    ParticleFourValueSwitch FrameoverTime;

    QV_FIELDS(Enable, Mode, Tiles, Animation, TimeMode, FrameoverTime)

    bool operator==(const ParticleTextureSheetAnimationModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(Mode, o.Mode) && Same(Tiles, o.Tiles) && Same(Animation, o.Animation) &&
               Same(TimeMode, o.TimeMode) && Same(FrameoverTime, o.FrameoverTime);
    }
};

struct ParticleRendererModule {
    bool Enable = false;
    ParticleRenderMode RenderMode{};
    float SortingFudge = 0;
    ParticleAlignment RenderAlignment{};
    Vector3 Pivot;
    int32_t OrderInLayer = 0;
    float CameraVelocityScale = 0;
    float VelocityScale = 0;
    float LengthScale = 0;
    float MaxParticleSize = 0;
    // Stored and compared with the rest, but the conversion does not copy it; the record's own
    // EnableGPUInstancing stands.
    bool EnableGPUInstancing = false;
    ParticleShader ShaderName{};
    float SpeedScale = 0;

    QV_FIELDS(Enable, RenderMode, SortingFudge, RenderAlignment, Pivot, OrderInLayer, CameraVelocityScale,
              VelocityScale, LengthScale, MaxParticleSize, EnableGPUInstancing, ShaderName, SpeedScale)

    bool operator==(const ParticleRendererModule& o) const {
        using namespace ValueEquality;
        return Same(Enable, o.Enable) && Same(RenderMode, o.RenderMode) && Same(SortingFudge, o.SortingFudge) &&
               Same(RenderAlignment, o.RenderAlignment) && Same(Pivot, o.Pivot) && Same(OrderInLayer, o.OrderInLayer) &&
               Same(CameraVelocityScale, o.CameraVelocityScale) && Same(VelocityScale, o.VelocityScale) &&
               Same(LengthScale, o.LengthScale) && Same(MaxParticleSize, o.MaxParticleSize) &&
               Same(EnableGPUInstancing, o.EnableGPUInstancing) && Same(ShaderName, o.ShaderName) &&
               Same(SpeedScale, o.SpeedScale);
    }
};

/// An older record of an effect that held nothing; no file that the system writes or reads carries one.
struct ParticleEffectComponent {
    bool EmptyProperty = false;

    QV_FIELDS(EmptyProperty)
};

/// The whole of an older particle effect, one record of the older format without a key of its own.
struct ParticleEffectComponentSerializer : Record {
    float Duration = 0;
    bool Looping = false;
    bool Prewarm = false;
    ParticleTwoValueSwitch StartDelay;
    ParticleFourValueSwitch StartLifetime;
    ParticleFourValueSwitch StartSpeed;
    float FlipRotation = 0;
    ParticleFiveColorSwitch StartColor;
    ParticleFourValueSwitch GravityModifier;
    ParticleCoordinate SimulationSpace{};
    float SimulationSpeed = 0;
    ParticleScaled DeltaTime{};
    ParticleScalingMode ScalingMode{};
    bool PlayOnAwake = false;
    ParticleVelocitySource EmitterVelocity{};
    int32_t MaxParticles = 0;
    bool AutoRandomSeed = false;
    ParticleStopAction StopAction{};
    // The nine module groups from here to Renderer, with SizeMode and RotationMode below, are the
    // nested form. Each is absent when the file did not hold it, and all are absent once
    // OnAfterDeserialize has run. If a file holds a group as well as its flat members, the group
    // wins.
    std::optional<ParticleEmissionModule> Emission;
    std::optional<ParticleShapeModule> Shape;
    std::optional<ParticleVelocityOverLifetimeModule> VelocityOverLifetime;
    std::optional<ParticleLimitVelocityOverLifetimeModule> LimitVelocityOverLifetime;
    std::optional<ParticleColorOverLifetimeModule> ColorOverLifetime;
    std::optional<ParticleSizeOverLifetimeModule> SizeOverLifetime;
    std::optional<ParticleRotationOverLifetimeModule> RotationOverLifetime;
    std::optional<ParticleTextureSheetAnimationModule> TextureSheetAnimation;
    std::optional<ParticleRendererModule> Renderer;
    // The record's own switch, separate from the Enable inside each module property. The
    // conversion does not touch it.
    bool Enable = false;
    // SizeMode and RotationMode hold the start size and start rotation. They are converted and
    // cleared like the module groups above, although they stand behind Enable.
    std::optional<ParticleSizeValueAndVector3Switch> SizeMode;
    std::optional<ParticleRotationValueAndVector3Switch> RotationMode;
    // The flat form starts here. Each module has a property with its switch, followed by the
    // module's settings as direct members.
    ParticleModuleProperty EmissionModule;
    ParticleFourValueSwitch RateOverTime;
    ParticleFourValueSwitch RateOverDistance;
    // Receives only the on and off state of the burst; the values are in the members that follow.
    ParticleModuleProperty Bursts;
    float BurstTime = 0;
    ParticleFourValueSwitch BurstCount;
    int32_t BurstCycles = 0;
    float BurstInterval = 0;
    float BurstProbability = 0;
    int32_t BurstMinCount = 0;
    int32_t BurstMaxCount = 0;
    ParticleModuleProperty ShapeModule;
    ParticleShapeType ShapeType{};
    float ShapeRadius = 0;
    float RadiusThickness = 0;
    int32_t Arc = 0;
    // The spawn mode of the shape. The texture sheet's group also calls its setting Mode, so that
    // one is named TextureMode in this record.
    ParticleSpawnMode Mode{};
    float Spread = 0;
    float Angle = 0;
    ParticleConeEmitfrom ConeEmitfrom{};
    ParticleBoxEmifrom BoxEmitfrom{};
    Vector3 Scale;
    ParticleModuleProperty VelocityOverLifetimeModule;
    ParticleFourVector3Switch LinearSpeed;
    // Belongs to the velocity over lifetime; SpaceType below is the same kind of setting for the
    // velocity limit.
    ParticleCoordinate Space{};
    ParticleModuleProperty LimitVelocityOverLifetimeModule;
    ParticleLimitModeType SeparateAxes{};
    ParticleFourValueSwitch SingleSpeed;
    ParticleFourVector3Switch VecSpeed;
    float Dampen = 0;
    ParticleCoordinate SpaceType{};
    // Exists only in the flat form. It keeps the value read unless a LimitVelocityOverLifetime
    // group was present, in which case it is reset.
    ParticleFourValueSwitch Drag;
    ParticleModuleProperty ColorOverLifetimeModule;
    ParticleTwoGradientSwitch Color;
    ParticleModuleProperty SizeOverLifetimeModule;
    // Mode of the size over lifetime, which goes with SingleSize and VecSize. SizeModeType below
    // goes with SingleStartSize and VecStartSize.
    ParticleSizeModeType SizeAxes{};
    ParticleMinorityValueSwitch SingleSize;
    ParticleNoLableMinorityVector3Switch VecSize;
    ParticleModuleProperty RotationOverLifetimeModule;
    // Mode of the rotation over lifetime, as opposed to RotationModeType for the start rotation.
    ParticleRotationModeType RotationAxes{};
    ParticleFourValueSwitch SingleAngularVelocity;
    ParticleFourVector3Switch VecAngularVelocity;
    ParticleModuleProperty TextureSheetAnimationModule;
    ParticleSheetMode TextureMode{};
    Vector2 Tiles;
    ParticleSheetAnimation Animation{};
    ParticleFourValueSwitch FrameoverTime;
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
    bool EnableGPUInstancing = false;
    ParticleShader ShaderName{};
    float SpeedScale = 0;
    // From here to VecStartRotation are the flat counterparts of the SizeMode and RotationMode
    // groups.
    ParticleSizeModeType SizeModeType{};
    ParticleFourValueSwitch SingleStartSize;
    ParticleFourVector3Switch VecStartSize;
    ParticleRotationModeType RotationModeType{};
    ParticleFourValueSwitch SingleStartRotation;
    ParticleFourVector3Switch VecStartRotation;
    // Part of the texture sheet settings, but stored near the end of the list; the place between
    // Animation and FrameoverTime is a gap.
    ParticleAnimationTimeMode TimeMode{};
    // Has no nested counterpart, so the conversion leaves it as it was read.
    ParticleShapeMultiModeValue MeshMode{};

    /// Moves each nested group that is present into the flat fields and leaves it absent.
    void OnAfterDeserialize();

    // The three kGap entries hold places with no member behind them. Two follow StartSpeed as the
    // seventh and eighth entries, which makes FlipRotation the ninth, and one stands between
    // Animation and FrameoverTime. Removing a gap, or putting a member in the middle, would shift
    // every entry after it. The groups stay in the list because an older effect is read through
    // them before the conversion.
    QV_FIELDS(Duration, Looping, Prewarm, StartDelay, StartLifetime, StartSpeed, kGap, kGap, FlipRotation, StartColor,
              GravityModifier, SimulationSpace, SimulationSpeed, DeltaTime, ScalingMode, PlayOnAwake, EmitterVelocity,
              MaxParticles, AutoRandomSeed, StopAction, Emission, Shape, VelocityOverLifetime,
              LimitVelocityOverLifetime, ColorOverLifetime, SizeOverLifetime, RotationOverLifetime,
              TextureSheetAnimation, Renderer, Enable, SizeMode, RotationMode, EmissionModule, RateOverTime,
              RateOverDistance, Bursts, BurstTime, BurstCount, BurstCycles, BurstInterval, BurstProbability,
              BurstMinCount, BurstMaxCount, ShapeModule, ShapeType, ShapeRadius, RadiusThickness, Arc, Mode, Spread,
              Angle, ConeEmitfrom, BoxEmitfrom, Scale, VelocityOverLifetimeModule, LinearSpeed, Space,
              LimitVelocityOverLifetimeModule, SeparateAxes, SingleSpeed, VecSpeed, Dampen, SpaceType, Drag,
              ColorOverLifetimeModule, Color, SizeOverLifetimeModule, SizeAxes, SingleSize, VecSize,
              RotationOverLifetimeModule, RotationAxes, SingleAngularVelocity, VecAngularVelocity,
              TextureSheetAnimationModule, TextureMode, Tiles, Animation, kGap, FrameoverTime, RendererModule,
              RenderMode, SortingFudge, RenderAlignment, Pivot, OrderInLayer, CameraVelocityScale, VelocityScale,
              LengthScale, MaxParticleSize, EnableGPUInstancing, ShaderName, SpeedScale, SizeModeType, SingleStartSize,
              VecStartSize, RotationModeType, SingleStartRotation, VecStartRotation, TimeMode, MeshMode)
};

}  // namespace qv::legacy
