#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/effects/baked_values.h"
#include "engine/effects/particle_modules.h"
#include "engine/math/quaternion.h"

namespace qv::effects {

/// The live particles of a system, one array a field, in no particular order. Positions and velocities are in the
/// simulation space: the emitter's (without its scale) or the world's.
struct ParticleArrays {
    std::vector<float> px, py, pz;
    std::vector<float> vx, vy, vz;  ///< Units a second, without the velocity over lifetime.
    std::vector<float> age;         ///< Seconds since birth.
    std::vector<float> inverseLifetime;
    std::vector<float> startX, startY, startZ;  ///< Sizes at birth.
    std::vector<float> sizeX, sizeY, sizeZ;
    std::vector<float> rotX, rotY, rotZ;                ///< Radians.
    std::vector<float> startR, startG, startB, startA;  ///< Linear colour at birth.
    std::vector<float> red, green, blue, alpha;         ///< Linear colour now.
    std::vector<uint32_t> seed;                         ///< Draws this particle's random picks.

    size_t Size() const { return age.size(); }
    /// The share of its life that a particle has lived, 0 to 1.
    float LifeShare(size_t i) const { return age[i] * inverseLifetime[i]; }
    Vector3 Position(size_t i) const { return {px[i], py[i], pz[i]}; }
    Vector3 Velocity(size_t i) const { return {vx[i], vy[i], vz[i]}; }
    Vector3 Size3(size_t i) const { return {sizeX[i], sizeY[i], sizeZ[i]}; }
    Vector3 Rotation(size_t i) const { return {rotX[i], rotY[i], rotZ[i]}; }
    Color ColorAt(size_t i) const { return {red[i], green[i], blue[i], alpha[i]}; }

    void Resize(size_t count);
    /// Moves the last particle into place `i`, and drops the last.
    void RemoveSwapping(size_t i);
};

/// Where the emitter stands during a step.
struct EmitterPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();  ///< Scales the shape, not the particles.
    Vector3 bodyVelocity;            ///< For EmitterVelocity::Body.
};

/// Salts that give each use of a particle's seed its own pick.
enum class Pick : uint32_t {
    Lifetime = 1,
    Speed,
    Size,
    Rotation,
    Color,
    Shape,
    Place,
    Flip,
    SizeOverLife,
    ColorOverLife,
    VelocityOverLife,
    RotationOverLife,
    Limit,
    Drag,
    Row,
    Frame
};

/// The same pick in [0, 1) for the same seed and salt.
inline float PickOf(uint32_t seed, Pick salt) {
    uint32_t x = seed ^ (static_cast<uint32_t>(salt) * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

/// Runs the particles of one system: emission, the modules over lifetime, and stopping. It draws nothing and needs
/// no graphics. The same seed and steps give the same particles.
class ParticleSimulation {
public:
    /// No system holds more live particles than this, whatever its maximum says.
    static constexpr int32_t kParticleCeiling = 1 << 20;
    /// World units a second squared, downwards, times the gravity modifier.
    static constexpr float kGravity = 9.81f;

    explicit ParticleSimulation(ParticleSettings settings = {});

    const ParticleSettings& Settings() const { return settings_; }
    /// For changes; the tables that the simulation keeps are made again before the next step.
    ParticleSettings& EditSettings() {
        stale_ = true;
        return settings_;
    }

    /// Starts a cycle, unless it is playing: after the start delay, or a whole cycle on with prewarm.
    void Play(const EmitterPose& emitter = {});
    /// Stops emitting; the live particles run out their lives, and then it has stopped.
    void Stop();
    /// Stops at once and removes every particle, without the stop action.
    void StopAndClear();
    void Clear();

    /// From Play until it has stopped and its last particle has died.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Seconds into the current cycle.
    float Time() const { return time_; }
    size_t ParticleCount() const { return particles_.Size(); }
    const ParticleArrays& Particles() const { return particles_; }
    uint32_t Seed() const { return seed_; }

    /// Advances `seconds` of game time, before the simulation speed. Returns true when this step ended a play.
    bool Step(float seconds, const EmitterPose& emitter);
    /// Adds particles now, also while stopped.
    void Emit(int count, const EmitterPose& emitter);

private:
    struct Birth {
        float cycleTime;  ///< When in the cycle, for the start values.
        float age;        ///< Seconds already lived at the end of the step.
        float share;      ///< Between the last pose and this one.
        int index;        ///< Among those of one emission, and their count.
        int count;
    };

    void Bake();
    /// Advances by simulated seconds.
    bool Advance(float seconds, const EmitterPose& emitter);
    /// Emits over [from, from + length) of the cycle, which starts `offset` seconds into a step of `step` seconds.
    void EmitOver(float from, float length, float offset, float step, const EmitterPose& emitter);
    void Spawn(const Birth& birth, float initialAge, const EmitterPose& emitter);
    void Update(float seconds, const EmitterPose& emitter);
    float Duration() const;
    int32_t Capacity() const;
    float NextPick();

    ParticleSettings settings_;
    ParticleArrays particles_;
    bool stale_ = true;

    struct Baked {
        detail::BakedCurve startLifetime, startSpeed, startSize[3], startRotation[3], gravity;
        detail::BakedGradient startColor;
        detail::BakedCurve velocity[3], limit[3], drag, size[3], spin[3];
        detail::BakedGradient color;
    } baked_;

    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float delay_ = 0;
    float rateDebt_ = 0;  ///< Particles owed to the rates, below one.
    std::optional<Vector3> lastPosition_;
    Quaternion lastRotation_;
    uint32_t seed_ = 0;
    uint32_t state_ = 0;
    /// What the modules over lifetime last wrote, so that switching one off can put back the start values.
    bool sizedOverLife_ = false;
    bool coloredOverLife_ = false;
    /// Scratch for the update: the share of its life that each particle has lived, and a drift.
    detail::TablePlaces places_;
    std::vector<float> drift_[3];
};

}  // namespace qv::effects
