/*
 * Ages, moves and replaces the particles of one system in steps. Play picks a seed and opens a
 * cycle, Step scales the time, and Advance cuts it into slices that end with the cycle. For each
 * slice EmitOver works out how many births are due and when, and Spawn appends them; Update then
 * ages, removes and moves the old and the new together. Births draw on one running random state,
 * while a particle's later picks are hashed from its own seed. The curves are read mostly from
 * baked tables, which are rebuilt before use once the settings have been opened for editing.
 */
#include "engine/effects/particle_simulation.h"

#include <algorithm>
#include <cmath>

#include "engine/effects/emitter_shapes.h"

namespace qv::effects {
namespace {

using detail::BakedCurve;

/// A cycle shorter than this counts as this long, so that a loop always moves on.
constexpr float kShortestCycle = 1e-3f;
/// Bursts that repeat without end fire at most this often.
constexpr float kShortestBurstInterval = 1e-3f;
/// A prewarm runs a cycle in steps of about this, but never in more than kPrewarmSteps.
constexpr float kPrewarmStep = 1.0f / 30;
constexpr int kPrewarmSteps = 300;
/// The frame rate to which the dampen of a speed limit refers.
constexpr float kDampenRate = 30;

uint32_t NextSeed() {
    // The seeds of a process follow one sequence, so that a run can be repeated.
    static uint32_t counter = 0x2545F491u;
    counter += 0x9E3779B9u;
    uint32_t x = counter;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    // The lowest bit is set because the xorshift in NextPick can never leave a state of zero.
    return x | 1;
}

template <class... Arrays>
void ResizeAll(size_t count, Arrays&... arrays) {
    (arrays.resize(count), ...);
}

// Takes constant time, at the cost of the order. When `i` is already the last place, the element
// is assigned to itself and then dropped.
template <class... Arrays>
void MoveLast(size_t i, Arrays&... arrays) {
    ((arrays[i] = arrays.back(), arrays.pop_back()), ...);
}

/// The turn of a velocity from one simulation space into another, or none when they agree.
std::optional<Quaternion> Turn(SimulationSpace from, SimulationSpace into, const Quaternion& emitter) {
    if (from == into) {
        return std::nullopt;
    }
    // The emitter's rotation takes a local velocity into the world, and its inverse takes a world
    // velocity back.
    return from == SimulationSpace::Local ? emitter : emitter.Inverse();
}

}  // namespace

void ParticleArrays::Resize(size_t count) {
    // Size() looks at `age` alone, so each array of the struct has to be listed both here and in
    // RemoveSwapping. One left out would fall out of step with the others.
    ResizeAll(count, px, py, pz, vx, vy, vz, age, inverseLifetime, startX, startY, startZ, sizeX, sizeY, sizeZ, rotX,
              rotY, rotZ, startR, startG, startB, startA, red, green, blue, alpha, seed);
}

void ParticleArrays::RemoveSwapping(size_t i) {
    MoveLast(i, px, py, pz, vx, vy, vz, age, inverseLifetime, startX, startY, startZ, sizeX, sizeY, sizeZ, rotX, rotY,
             rotZ, startR, startG, startB, startA, red, green, blue, alpha, seed);
}

ParticleSimulation::ParticleSimulation(ParticleSettings settings) : settings_(std::move(settings)) {}

// The result is finite and above zero whatever the settings hold, so callers divide by it without
// a check. An infinite or NaN duration counts as the shortest cycle.
float ParticleSimulation::Duration() const {
    const float duration = settings_.main.duration;
    return std::isfinite(duration) ? std::max(duration, kShortestCycle) : kShortestCycle;
}

int32_t ParticleSimulation::Capacity() const {
    return std::clamp(settings_.main.maxParticles, 0, kParticleCeiling);
}

float ParticleSimulation::NextPick() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and rounding cannot lift
    // it to 1.
    return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSimulation::Bake() {
    const MainModule& main = settings_.main;
    baked_.startLifetime = BakedCurve(main.startLifetime);
    baked_.startSpeed = BakedCurve(main.startSpeed);
    baked_.gravity = BakedCurve(main.gravityModifier);
    baked_.startColor = detail::BakedGradient(main.startColor);
    baked_.drag = BakedCurve(settings_.limitVelocityOverLifetime.drag);
    baked_.color = detail::BakedGradient(settings_.colorOverLifetime.color);
    for (int axis = 0; axis < 3; ++axis) {
        baked_.startSize[axis] = BakedCurve(main.startSize[axis]);
        baked_.startRotation[axis] = BakedCurve(main.startRotation[axis]);
        baked_.velocity[axis] = BakedCurve(settings_.velocityOverLifetime.velocity[axis]);
        baked_.limit[axis] = BakedCurve(settings_.limitVelocityOverLifetime.limit[axis]);
        baked_.size[axis] = BakedCurve(settings_.sizeOverLifetime.size[axis]);
        baked_.spin[axis] = BakedCurve(settings_.rotationOverLifetime.angularVelocity[axis]);
    }
    ParticleArrays& p = particles_;
    // The two flags still tell what the previous bake saw, so this catches a module that has just
    // been switched off. They must be updated only after both checks, or the last scaled sizes and
    // tints would stay on the live particles.
    if (sizedOverLife_ && !settings_.sizeOverLifetime.enabled) {
        p.sizeX = p.startX, p.sizeY = p.startY, p.sizeZ = p.startZ;
    }
    if (coloredOverLife_ && !settings_.colorOverLifetime.enabled) {
        p.red = p.startR, p.green = p.startG, p.blue = p.startB, p.alpha = p.startA;
    }
    sizedOverLife_ = settings_.sizeOverLifetime.enabled;
    coloredOverLife_ = settings_.colorOverLifetime.enabled;
    stale_ = false;
}

void ParticleSimulation::Play(const EmitterPose& emitter) {
    // Only a system that is still emitting ignores the call. One that was stopped but has live
    // particles gets a new cycle, and those particles stay.
    if (playing_ && emitting_) {
        return;
    }
    if (stale_) {
        Bake();
    }
    const MainModule& main = settings_.main;
    // A restart while old particles are still dying keeps the seed, the random state and the
    // fraction owed to the rates.
    if (!playing_) {
        seed_ = main.autoRandomSeed ? NextSeed() : main.randomSeed | 1;
        state_ = seed_;
        rateDebt_ = 0;
    }
    playing_ = emitting_ = true;
    time_ = 0;
    // The first step then measures its travel from here, and not from wherever the emitter stood
    // in an earlier play.
    lastPosition_ = emitter.position;
    delay_ = std::max(main.startDelay.Evaluate(0, NextPick()), 0.0f);
    if (main.prewarm && main.looping) {
        delay_ = 0;
        // A cycle of 5 s runs in 150 steps of 1/30 s. One of 20 s would need 600, so it gets 300
        // steps of 1/15 s.
        const int steps = std::clamp(static_cast<int>(std::ceil(Duration() / kPrewarmStep)), 1, kPrewarmSteps);
        // Calls Advance and not Step, so the simulation speed does not change how much of the
        // cycle is run. The flags set above are needed here, since Advance emits only while
        // `emitting_` holds.
        for (int i = 0; i < steps; ++i) Advance(Duration() / static_cast<float>(steps), emitter);
    }
}

void ParticleSimulation::Stop() {
    // `playing_` stays set until Advance finds no particle left, which is how the end of the play
    // gets reported.
    emitting_ = false;
}

void ParticleSimulation::StopAndClear() {
    // With `playing_` already off, the next Advance has no end to report, and so no stop action
    // follows.
    emitting_ = playing_ = false;
    Clear();
}

void ParticleSimulation::Clear() {
    particles_.Resize(0);
}

// Time that is negative or not finite counts as zero. Such a step still reaches Advance, which can
// then notice that a play has ended.
bool ParticleSimulation::Step(float seconds, const EmitterPose& emitter) {
    const float scaled = seconds * settings_.main.simulationSpeed;
    return Advance(std::isfinite(scaled) ? std::max(scaled, 0.0f) : 0.0f, emitter);
}

bool ParticleSimulation::Advance(float seconds, const EmitterPose& emitter) {
    if (stale_) {
        Bake();
    }
    if (emitting_ && seconds > 0) {
        // The delay uses up the front of the step. With 0.3 s left to wait and a step of 0.5 s,
        // emission covers only the last 0.2 s.
        const float waited = std::min(delay_, seconds);
        delay_ -= waited;
        float done = waited;
        while (emitting_ && done < seconds) {
            // A slice never crosses the end of the cycle. With a duration of 5 s, a time of 4.9 s
            // and a step of 0.3 s, the slices are 0.1 s up to the end and 0.2 s from the start of
            // the next cycle.
            const float length = std::min(seconds - done, Duration() - time_);
            EmitOver(time_, length, done, seconds, emitter);
            time_ += length;
            done += length;
            if (time_ >= Duration()) {
                if (settings_.main.looping) {
                    time_ = 0;
                } else {
                    time_ = Duration();
                    emitting_ = false;
                }
            }
        }
    }
    // Must follow the emission: newborns carry an age that this call brings up to date by adding
    // the whole step.
    Update(seconds, emitter);
    // Stored only now, because the emission above places births between the previous position and
    // this one.
    lastPosition_ = emitter.position;
    lastRotation_ = emitter.rotation;
    // Clearing `playing_` makes the result true for one step only in each play.
    if (playing_ && !emitting_ && particles_.Size() == 0) {
        playing_ = false;
        return true;
    }
    return false;
}

void ParticleSimulation::EmitOver(float from, float length, float offset, float step, const EmitterPose& emitter) {
    const EmissionModule& emission = settings_.emission;
    if (!emission.enabled) {
        return;
    }
    const float cycleShare = from / Duration();
    // Turns a moment of the cycle into one of the step. With a step of 0.1 s, an offset of 0.02 s
    // and `at` 0.03 s past `from`, the birth comes 0.05 s into the step, so its age at the end is
    // 0.05 s and its share 0.5.
    const auto birth = [&](float at, int index, int count) {
        const float intoStep = offset + (at - from);
        return Birth{at, step - intoStep, step > 0 ? intoStep / step : 1, index, count};
    };

    float travelled = 0;
    if (settings_.main.emitterVelocity == EmitterVelocity::Body) {
        travelled = emitter.bodyVelocity.Magnitude() * length;
    } else if (lastPosition_ && step > 0) {
        // A slice gets the part of the movement that matches its length, so that slices of one
        // step do not count the same distance twice.
        travelled = Vector3::Distance(*lastPosition_, emitter.position) * (length / step);
    }
    // Fractions are carried over, so low rates still emit. At 20 a second and steps of 0.125 s,
    // 2.5 are owed: 2 are born and 0.5 stays, and the next step owes 3.
    const float owed = rateDebt_ + std::max(emission.rateOverTime.Evaluate(cycleShare, NextPick()), 0.0f) * length +
                       std::max(emission.rateOverDistance.Evaluate(cycleShare, NextPick()), 0.0f) * travelled;
    const float room = static_cast<float>(Capacity()) - static_cast<float>(particles_.Size());
    const float due = std::isfinite(owed) ? std::floor(owed) : 0;
    // The debt drops all whole particles, including those for which there is no room. A full
    // system therefore builds up no backlog to release at once later.
    rateDebt_ = std::isfinite(owed) ? owed - due : 0;
    const int count = static_cast<int>(std::clamp(due, 0.0f, std::max(room, 0.0f)));
    for (int i = 0; i < count; ++i) {
        // Births sit in the middle of equal parts of the slice: two of them fall at 0.25 and 0.75
        // of its length.
        const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
        const Birth born = birth(from + length * share, i, count);
        // The starting age is minus the time into the step at which the birth falls. Update adds
        // the full step, which leaves the age that `birth` worked out.
        Spawn(born, born.age - step, emitter);
    }

    // Bursts come after the rates and get only the room that those have left.
    for (const Burst& burst : emission.bursts) {
        const bool endless = burst.cycles <= 0;
        const float interval =
            endless ? std::max(burst.interval, kShortestBurstInterval) : std::max(burst.interval, 0.0f);
        const int cycles = endless ? INT32_MAX : burst.cycles;
        // The first cycle due at or after `from`.
        int cycle = 0;
        // Skips the cycles that are already past. With a burst time of 0, an interval of 0.5 and
        // `from` at 1.2, the ceiling of 2.4 gives cycle 3, due at 1.5. The bound of 2e9 keeps the
        // cast within the range of an int.
        if (interval > 0 && from > burst.time) {
            cycle = static_cast<int>(std::min(std::ceil((from - burst.time) / interval), 2e9f));
        }
        for (; cycle < cycles; ++cycle) {
            const float at = burst.time + interval * static_cast<float>(cycle);
            // The end is left out, so a burst due just where two slices meet belongs to the second
            // alone. Without an interval all cycles would fall on one moment, so only the first
            // may fire.
            if (at >= from + length || (interval == 0 && cycle > 0)) {
                break;
            }
            // Picks stay below 1, so a probability of 1 always fires and one of 0 never does.
            // Cycles before the slice use up no pick.
            if (at < from || NextPick() >= burst.probability) {
                continue;
            }
            const float counted = std::round(burst.count.Evaluate(at / Duration(), NextPick()));
            const float left = static_cast<float>(Capacity()) - static_cast<float>(particles_.Size());
            const int many =
                static_cast<int>(std::clamp(std::isfinite(counted) ? counted : 0.0f, 0.0f, std::max(left, 0.0f)));
            for (int i = 0; i < many; ++i) {
                const Birth born = birth(at, i, many);
                Spawn(born, born.age - step, emitter);
            }
        }
    }
}

void ParticleSimulation::Emit(int count, const EmitterPose& emitter) {
    if (stale_) {
        Bake();
    }
    const int room = Capacity() - static_cast<int>(particles_.Size());
    count = std::clamp(count, 0, std::max(room, 0));
    // Born at the end of the step, with an age of zero and a share of 1, so they appear at the
    // current pose. `playing_` is left alone: a stopped system still moves these particles, but
    // reports no end for them.
    for (int i = 0; i < count; ++i) Spawn({time_, 0, 1, i, count}, 0, emitter);
}

void ParticleSimulation::Spawn(const Birth& birth, float initialAge, const EmitterPose& emitter) {
    if (static_cast<int32_t>(particles_.Size()) >= Capacity()) {
        return;
    }
    const MainModule& main = settings_.main;
    // Called for its effect on the state, which then becomes the particle's seed. All further
    // picks are hashed from that seed with a salt, so reading one more of them does not shift the
    // others.
    NextPick();
    const uint32_t seed = state_;
    const float cycleShare = birth.cycleTime / Duration();
    const auto pick = [&](Pick salt) { return PickOf(seed, salt); };
    const float lifetime = baked_.startLifetime.At(cycleShare, pick(Pick::Lifetime));
    // Written as a negated comparison so that a NaN lifetime is turned away as well. An endless
    // one is refused too, since its inverse of zero would keep the particle from ever ageing out.
    if (!(lifetime > 0) || !std::isfinite(lifetime) || !(initialAge + lifetime > 0)) {
        return;
    }

    const ShapeModule& shape = settings_.shape;
    const bool edge = shape.type == ShapeType::Edge;
    const SpawnMode mode = edge ? shape.radiusMode : shape.arcMode;
    float place = pick(Pick::Place);
    if (mode == SpawnMode::Loop) {
        place = cycleShare;
    } else if (mode == SpawnMode::PingPong) {
        // Runs there and back once a cycle: shares of 0.25, 0.5 and 0.75 give places of 0.5, 1 and
        // 0.5.
        place = 1 - std::abs(1 - 2 * cycleShare);
    } else if (mode == SpawnMode::BurstSpread) {
        // Four births land at 0, 0.25, 0.5 and 0.75, so the last stops short of 1.
        place = static_cast<float>(birth.index) / static_cast<float>(std::max(birth.count, 1));
    }
    if (const float spread = edge ? shape.radiusSpread : shape.arcSpread; spread > 0) {
        // Snaps down to a multiple of the spread: with 0.25, a place of 0.6 becomes 0.5. The small
        // addition keeps a place that rounding left just under a multiple from dropping a whole
        // notch.
        place = std::min(std::floor(place / spread + 1e-4f) * spread, 1.0f);
    }
    // The shape takes two more picks under the same salt, so the seed itself is altered to make
    // them differ from the first.
    const detail::ShapePoint point =
        detail::SampleShape(shape, std::clamp(place, 0.0f, 1.0f), pick(Pick::Shape), PickOf(seed ^ 0x51u, Pick::Shape),
                            PickOf(seed ^ 0xA3u, Pick::Shape));
    const float speed = baked_.startSpeed.At(cycleShare, pick(Pick::Speed));
    Vector3 position = Vector3::Scale(point.position, emitter.scale);
    Vector3 velocity = point.direction * speed;
    if (main.simulationSpace == SimulationSpace::World) {
        // Spreads the births of a step along the path of a moving emitter, where they would
        // otherwise clump at its latest position. Only the position is blended; the rotation is
        // that of the current pose.
        const Vector3 origin =
            Vector3::LerpUnclamped(lastPosition_.value_or(emitter.position), emitter.position, birth.share);
        position = origin + emitter.rotation * position;
        velocity = emitter.rotation * velocity;
    }
    // Placed back by the part of the step that it has not lived, which the update then gives it.
    position += velocity * initialAge;

    ParticleArrays& p = particles_;
    const size_t i = p.Size();
    p.Resize(i + 1);
    p.px[i] = position.x, p.py[i] = position.y, p.pz[i] = position.z;
    p.vx[i] = velocity.x, p.vy[i] = velocity.y, p.vz[i] = velocity.z;
    p.age[i] = initialAge;
    p.inverseLifetime[i] = 1 / lifetime;
    // One pick serves all three axes, so a random size does not draw each axis separately. The
    // rotation below does the same.
    const float sizePick = pick(Pick::Size);
    p.startX[i] = p.sizeX[i] = baked_.startSize[0].At(cycleShare, sizePick);
    p.startY[i] = p.sizeY[i] = baked_.startSize[1].At(cycleShare, sizePick);
    p.startZ[i] = p.sizeZ[i] = baked_.startSize[2].At(cycleShare, sizePick);
    // Update tests the same salt against the same setting, so a particle whose start rotation is
    // flipped also spins the other way.
    const float turn = pick(Pick::Flip) < main.flipRotation ? -1.0f : 1.0f;
    const float rotationPick = pick(Pick::Rotation);
    p.rotX[i] = baked_.startRotation[0].At(cycleShare, rotationPick) * turn;
    p.rotY[i] = baked_.startRotation[1].At(cycleShare, rotationPick) * turn;
    p.rotZ[i] = baked_.startRotation[2].At(cycleShare, rotationPick) * turn;
    const Color color = baked_.startColor.At(cycleShare, pick(Pick::Color));
    p.startR[i] = p.red[i] = color.r, p.startG[i] = p.green[i] = color.g;
    p.startB[i] = p.blue[i] = color.b, p.startA[i] = p.alpha[i] = color.a;
    p.seed[i] = seed;
}

void ParticleSimulation::Update(float seconds, const EmitterPose& emitter) {
    ParticleArrays& p = particles_;
    places_.Resize(p.Size());
    // The index moves on only when a particle stays. After a removal, place `i` holds the former
    // last one, which has yet to be aged.
    for (size_t i = 0; i < p.Size();) {
        p.age[i] += seconds;
        if (const float share = p.age[i] * p.inverseLifetime[i]; share < 1) {
            places_.Set(i++, share);
        } else {
            p.RemoveSwapping(i);
        }
    }
    const size_t count = p.Size();
    if (count == 0 || seconds <= 0) {
        return;
    }
    const SimulationSpace space = settings_.main.simulationSpace;

    // Speed: gravity, then the limits and drag.
    Vector3 gravity{0, -kGravity * baked_.gravity.At(time_ / Duration(), NextPick()), 0};
    // Gravity pulls down in the world, so for local velocities it has to be turned into the
    // emitter's space first.
    if (space == SimulationSpace::Local) {
        gravity = emitter.rotation.Inverse() * gravity;
    }
    if (gravity != Vector3::Zero()) {
        const Vector3 pull = gravity * seconds;
        for (size_t i = 0; i < count; ++i) p.vx[i] += pull.x, p.vy[i] += pull.y, p.vz[i] += pull.z;
    }
    if (const LimitVelocityOverLifetimeModule& limit = settings_.limitVelocityOverLifetime; limit.enabled) {
        // The power makes the damping independent of the frame rate. With a dampen of 0.5, a step
        // of 1/30 s keeps 0.5 of the excess, and two steps of 1/60 s keep about 0.71 each, which
        // is 0.5 again.
        const float keep = std::pow(1 - Clamp01(limit.dampen), seconds * kDampenRate);
        const std::optional<Quaternion> into = Turn(space, limit.space, emitter.rotation);
        const std::optional<Quaternion> back = Turn(limit.space, space, emitter.rotation);
        for (size_t i = 0; i < count; ++i) {
            const float share = p.LifeShare(i);
            const float pickLimit = baked_.limit[0].IsRandom() ? PickOf(p.seed[i], Pick::Limit) : 0;
            Vector3 v = p.Velocity(i);
            v = into ? *into * v : v;
            for (int axis = 0; axis < 3; ++axis) {
                const float bound = std::abs(baked_.limit[axis].At(share, pickLimit));
                if (std::abs(v[axis]) > bound) {
                    // Only the part above the bound shrinks, and the sign survives: a speed of -10
                    // with a bound of 4 and a `keep` of 0.5 becomes -7.
                    v[axis] = std::copysign(bound + (std::abs(v[axis]) - bound) * keep, v[axis]);
                }
            }
            v = back ? *back * v : v;
            const float drag = baked_.drag.At(share, baked_.drag.IsRandom() ? PickOf(p.seed[i], Pick::Drag) : 0);
            // Held at zero so that a strong drag stops a particle and does not reverse it: a drag
            // of 3 over 0.5 s would give a factor of -0.5.
            v *= std::max(0.0f, 1 - drag * seconds);
            p.vx[i] = v.x, p.vy[i] = v.y, p.vz[i] = v.z;
        }
    }

    // Place, with the drift over lifetime: in one pass an axis when the drift needs no turn.
    const detail::TablePlaces& shares = places_;
    const auto picks = [&p](Pick salt) { return [&p, salt](size_t i) { return PickOf(p.seed[i], salt); }; };
    std::vector<float>* places[] = {&p.px, &p.py, &p.pz};
    const std::vector<float>* speeds[] = {&p.vx, &p.vy, &p.vz};
    const VelocityOverLifetimeModule& drift = settings_.velocityOverLifetime;
    const std::optional<Quaternion> turn = drift.enabled ? Turn(drift.space, space, emitter.rotation) : std::nullopt;
    if (drift.enabled && !turn) {
        for (int axis = 0; axis < 3; ++axis) {
            float* place = places[axis]->data();
            const float* speed = speeds[axis]->data();
            baked_.velocity[axis].ForEach(count, shares, picks(Pick::VelocityOverLife),
                                          [&](size_t i, float v) { place[i] += (speed[i] + v) * seconds; });
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            p.px[i] += p.vx[i] * seconds, p.py[i] += p.vy[i] * seconds, p.pz[i] += p.vz[i] * seconds;
        }
    }
    if (turn) {
        for (int axis = 0; axis < 3; ++axis) {
            // A turn mixes the axes, so all three have to be worked out before it can be applied.
            // The buffers are members to save an allocation each step.
            float* out = (drift_[axis].resize(count), drift_[axis].data());
            baked_.velocity[axis].ForEach(count, shares, picks(Pick::VelocityOverLife),
                                          [&](size_t i, float v) { out[i] = v; });
        }
        for (size_t i = 0; i < count; ++i) {
            const Vector3 v = *turn * Vector3{drift_[0][i], drift_[1][i], drift_[2][i]} * seconds;
            p.px[i] += v.x, p.py[i] += v.y, p.pz[i] += v.z;
        }
    }

    if (settings_.sizeOverLifetime.enabled) {
        const std::vector<float>* starts[] = {&p.startX, &p.startY, &p.startZ};
        std::vector<float>* sizes[] = {&p.sizeX, &p.sizeY, &p.sizeZ};
        for (int axis = 0; axis < 3; ++axis) {
            const float* start = starts[axis]->data();
            float* size = sizes[axis]->data();
            // Scales the size at birth and not the current one, or the factors would multiply up
            // from step to step. The colours below follow the same rule.
            baked_.size[axis].ForEach(count, shares, picks(Pick::SizeOverLife),
                                      [&](size_t i, float v) { size[i] = start[i] * v; });
        }
    }
    if (settings_.colorOverLifetime.enabled) {
        baked_.color.ForEach(count, shares, picks(Pick::ColorOverLife), [&](size_t i, Color tint) {
            p.red[i] = p.startR[i] * tint.r, p.green[i] = p.startG[i] * tint.g;
            p.blue[i] = p.startB[i] * tint.b, p.alpha[i] = p.startA[i] * tint.a;
        });
    }
    if (settings_.rotationOverLifetime.enabled) {
        const float flip = settings_.main.flipRotation;
        std::vector<float>* turns[] = {&p.rotX, &p.rotY, &p.rotZ};
        for (int axis = 0; axis < 3; ++axis) {
            float* rotation = turns[axis]->data();
            baked_.spin[axis].ForEach(count, shares, picks(Pick::RotationOverLife), [&](size_t i, float v) {
                // Unlike size and colour, the rotation adds up over the steps, so switching the
                // module off leaves the angle reached. The test of `flip` comes first to spare the
                // hash when nothing is flipped.
                rotation[i] += flip > 0 && PickOf(p.seed[i], Pick::Flip) < flip ? -v * seconds : v * seconds;
            });
        }
    }
}

}  // namespace qv::effects
