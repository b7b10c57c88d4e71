/*
 * Converts a particle effect that was read with nested module groups into the flat form, in which
 * every setting is a direct member of the record. OnAfterDeserialize visits the eleven optional
 * groups, and the type of each group selects the Flatten overload that copies it. A group that is
 * present overwrites its flat counterparts and is then cleared; an absent one leaves them as they
 * were read. Afterwards only the flat members carry the effect, so later code need not look at the
 * groups.
 */
#include "core/scene_format/legacy/particle_effect_records.h"

namespace qv::legacy {
namespace {

using Effect = ParticleEffectComponentSerializer;

// Unpacks two levels: the rates come from the group itself, the burst settings from the single
// item inside group.Bursts.
void Flatten(const ParticleEmissionModule& group, Effect& effect) {
    // Assigns a whole new value, so any other member of the property returns to its default
    // instead of keeping what was read.
    effect.EmissionModule = {.Enable = group.Enable};
    effect.RateOverTime = group.RateOverTime;
    effect.RateOverDistance = group.RateOverDistance;
    effect.Bursts = {.Enable = group.Bursts.isEnable};
    const ParticleBurstsItem& burst = group.Bursts.burstsItem;
    effect.BurstTime = burst.Time;
    effect.BurstCount = burst.Count;
    effect.BurstCycles = burst.Cycles;
    effect.BurstInterval = burst.Interval;
    effect.BurstProbability = burst.Probability;
    // Both counts widen from 16 to 32 bits, which loses nothing: 300 stays 300.
    effect.BurstMinCount = burst.MinCount;
    effect.BurstMaxCount = burst.MaxCount;
}

// MeshMode has no counterpart in the group and keeps the value that was read.
void Flatten(const ParticleShapeModule& group, Effect& effect) {
    effect.ShapeModule = {.Enable = group.Enable};
    effect.ShapeType = group.Shape;
    effect.ShapeRadius = group.Radius;
    effect.RadiusThickness = group.RadiusThickness;
    effect.Arc = group.Arc;
    effect.Mode = group.Mode;
    effect.Spread = group.Spread;
    effect.Angle = group.Angle;
    effect.ConeEmitfrom = group.ConeEmitfrom;
    effect.BoxEmitfrom = group.BoxEmitfrom;
    effect.Scale = group.Scale;
}

void Flatten(const ParticleVelocityOverLifetimeModule& group, Effect& effect) {
    effect.VelocityOverLifetimeModule = {.Enable = group.Enable};
    effect.LinearSpeed = group.Linear;
    effect.Space = group.Space;
}

void Flatten(const ParticleLimitVelocityOverLifetimeModule& group, Effect& effect) {
    effect.LimitVelocityOverLifetimeModule = {.Enable = group.Enable};
    // The nested switch is split into three members: its mode and both of its values. Both values
    // are copied whatever the mode says, and the label is dropped.
    effect.SeparateAxes = group.LimitMode.limitMode;
    effect.SingleSpeed = group.LimitMode.fourValue;
    effect.VecSpeed = group.LimitMode.fourVector3;
    effect.Dampen = group.Dampen;
    effect.SpaceType = group.Space;
    // The group has no drag, so the flat value is reset; otherwise a value already in the record
    // would be mixed with the group's settings.
    effect.Drag = {};
}

void Flatten(const ParticleColorOverLifetimeModule& group, Effect& effect) {
    effect.ColorOverLifetimeModule = {.Enable = group.Enable};
    effect.Color = group.Color;
}

void Flatten(const ParticleSizeOverLifetimeModule& group, Effect& effect) {
    effect.SizeOverLifetimeModule = {.Enable = group.Enable};
    // This is the mode for size over lifetime. The mode for the start size goes to SizeModeType,
    // in another overload.
    effect.SizeAxes = group.SizeMode;
    effect.SingleSize = group.minorityValue;
    effect.VecSize = group.minorityVector3;
}

void Flatten(const ParticleRotationOverLifetimeModule& group, Effect& effect) {
    effect.RotationOverLifetimeModule = {.Enable = group.Enable};
    effect.RotationAxes = group.RotationMode.rotationMode;
    effect.SingleAngularVelocity = group.RotationMode.fourValue;
    effect.VecAngularVelocity = group.RotationMode.fourVector3;
}

void Flatten(const ParticleTextureSheetAnimationModule& group, Effect& effect) {
    effect.TextureSheetAnimationModule = {.Enable = group.Enable};
    effect.TextureMode = group.Mode;
    effect.Tiles = group.Tiles;
    effect.Animation = group.Animation;
    // The two enums are distinct types, and the cast keeps the number, not the name. Their
    // enumerators must therefore agree by value if either is changed.
    effect.TimeMode = static_cast<ParticleAnimationTimeMode>(group.TimeMode);
    effect.FrameoverTime = group.FrameoverTime;
}

/// The flat instancing flag stays as it was read.
void Flatten(const ParticleRendererModule& group, Effect& effect) {
    effect.RendererModule = {.Enable = group.Enable};
    effect.RenderMode = group.RenderMode;
    effect.SortingFudge = group.SortingFudge;
    effect.RenderAlignment = group.RenderAlignment;
    effect.Pivot = group.Pivot;
    effect.OrderInLayer = group.OrderInLayer;
    effect.CameraVelocityScale = group.CameraVelocityScale;
    effect.VelocityScale = group.VelocityScale;
    effect.LengthScale = group.LengthScale;
    effect.MaxParticleSize = group.MaxParticleSize;
    effect.ShaderName = group.ShaderName;
    effect.SpeedScale = group.SpeedScale;
}

// The start size, not the size over lifetime, which has an overload and flat members of its own.
void Flatten(const ParticleSizeValueAndVector3Switch& group, Effect& effect) {
    effect.SizeModeType = group.sizeMode;
    effect.SingleStartSize = group.fourValue;
    effect.VecStartSize = group.fourVector3;
}

void Flatten(const ParticleRotationValueAndVector3Switch& group, Effect& effect) {
    effect.RotationModeType = group.rotationMode;
    effect.SingleStartRotation = group.fourValue;
    effect.VecStartRotation = group.fourVector3;
}

}  // namespace

// Running this a second time changes nothing, because the first run leaves every group absent.
void ParticleEffectComponentSerializer::OnAfterDeserialize() {
    const auto takeOver = [this](auto& group) {
        // Copying has to come before the reset, which destroys the group that Flatten reads. For
        // example, an Emission with a burst MinCount of 5 sets BurstMinCount to 5, and then
        // Emission is empty.
        if (group) Flatten(*group, *this);
        group.reset();
    };
    // The groups write to separate flat members, so the order of these calls does not affect the
    // result. A new group needs both a Flatten overload and a call here.
    takeOver(Emission);
    takeOver(Shape);
    takeOver(VelocityOverLifetime);
    takeOver(LimitVelocityOverLifetime);
    takeOver(ColorOverLifetime);
    takeOver(SizeOverLifetime);
    takeOver(RotationOverLifetime);
    takeOver(TextureSheetAnimation);
    takeOver(Renderer);
    takeOver(SizeMode);
    takeOver(RotationMode);
}

}  // namespace qv::legacy
