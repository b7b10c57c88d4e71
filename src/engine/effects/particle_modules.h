#pragma once

#include <memory>

#include "engine/effects/min_max_curve.h"
#include "engine/math/vector3.h"

namespace qv::render {
class Mesh;
}  // namespace qv::render

/// The settings of a particle system, one plain struct for each of its ten modules. Holding them costs no graphics,
/// so a process without a renderer can keep them; only a ParticleSystem acts on them. Angles are in radians, except
/// the shape's arc and angle, which are in degrees as authors give them. Numbers of enumerations are stored in files.
namespace qv::effects {

/// Where the particles live: they move with the node, or stay where they were born.
enum class SimulationSpace : int32_t { Local = 0, World = 1 };

/// What the system does once it has stopped and its last particle has died.
enum class StopAction : int32_t {
    None = 0,
    Disable = 1,   ///< Deactivates its node.
    Destroy = 2,   ///< Destroys its node at the end of the frame.
    Callback = 3,  ///< Emits ParticleSystem::stopped.
};

/// How the emitter's speed is measured, for emission over distance.
enum class EmitterVelocity : int32_t { Transform = 0, Body = 1 };

struct MainModule {
    float duration = 5;  ///< Seconds of one cycle.
    bool looping = true;
    bool prewarm = false;  ///< A looping system starts as if it had run one cycle already.
    MinMaxCurve startDelay;
    MinMaxCurve startLifetime = MinMaxCurve::Constant(5);  ///< Seconds.
    MinMaxCurve startSpeed = MinMaxCurve::Constant(5);     ///< Units a second along the shape's direction.
    MinMaxCurve startSize[3] = {MinMaxCurve::Constant(1), MinMaxCurve::Constant(1), MinMaxCurve::Constant(1)};
    MinMaxCurve startRotation[3];  ///< Radians about x, y and z; billboards turn by z.
    float flipRotation = 0;        ///< The share of particles, 0 to 1, that turn the other way.
    MinMaxGradient startColor;
    MinMaxCurve gravityModifier;  ///< Times the world's gravity.
    SimulationSpace simulationSpace = SimulationSpace::Local;
    float simulationSpeed = 1;
    bool playOnAwake = true;  ///< Plays as soon as the system is made.
    EmitterVelocity emitterVelocity = EmitterVelocity::Transform;
    int32_t maxParticles = 1000;  ///< Live particles at most; memory grows with what is alive, not with this.
    bool autoRandomSeed = true;   ///< Each play draws a new seed; otherwise `randomSeed` makes every play the same.
    uint32_t randomSeed = 0;
    StopAction stopAction = StopAction::None;
};

struct Burst {
    float time = 0;  ///< Seconds into the cycle.
    MinMaxCurve count;
    int32_t cycles = 1;      ///< 0 or less repeats for as long as the system emits.
    float interval = 0.01f;  ///< Seconds between cycles.
    float probability = 1;   ///< That a cycle emits at all.

    bool operator==(const Burst&) const = default;
};

struct EmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = MinMaxCurve::Constant(10);  ///< Particles a second, over the cycle.
    MinMaxCurve rateOverDistance;                          ///< Particles a unit that the emitter travels.
    std::vector<Burst> bursts;
};

/// The numbers are the stored ones; shapes not listed emit from the node's origin along its +z.
enum class ShapeType : int32_t { Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Circle = 10, Edge = 12 };

/// How a place on an arc or along an edge is chosen.
enum class SpawnMode : int32_t {
    Random = 0,
    Loop = 1,         ///< Sweeps once a cycle.
    PingPong = 2,     ///< Sweeps there and back once a cycle.
    BurstSpread = 3,  ///< Spreads the particles of one emission evenly.
};

/// The emitter. It emits along the node's +z: a cone opens along it, a circle lies across it, and an edge runs along x
/// with its particles leaving along y.
struct ShapeModule {
    bool enabled = true;  ///< Otherwise particles start at the origin and fly along +z.
    ShapeType type = ShapeType::Cone;
    float radius = 1;
    float radiusThickness = 1;  ///< The share of the radius, from its rim inwards, that emits: 0 is the rim alone.
    float arc = 360;            ///< Degrees of a sphere, hemisphere, cone or circle that emit.
    SpawnMode arcMode = SpawnMode::Random;
    float arcSpread = 0;  ///< Chosen places snap to this share of the arc; 0 lets them lie anywhere.
    SpawnMode radiusMode = SpawnMode::Random;  ///< Along an edge, as is the next.
    float radiusSpread = 0;
    float angle = 25;  ///< Degrees from the cone's axis to its side.
    Vector3 scale = Vector3::One();
};

struct VelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve velocity[3];  ///< Units a second added along x, y and z.
    SimulationSpace space = SimulationSpace::Local;
};

struct LimitVelocityOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve limit[3];  ///< Units a second on x, y and z.
    float dampen = 0;      ///< The share, 0 to 1, of the speed beyond a limit that goes each thirtieth of a second.
    SimulationSpace space = SimulationSpace::Local;
    MinMaxCurve drag;  ///< The share of the speed that goes each second.
};

struct ColorOverLifetimeModule {
    bool enabled = false;
    MinMaxGradient color = MinMaxGradient::Of({});  ///< Multiplies the start colour.
};

struct SizeOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve size[3] = {MinMaxCurve::Constant(1), MinMaxCurve::Constant(1), MinMaxCurve::Constant(1)};
};

struct RotationOverLifetimeModule {
    bool enabled = false;
    MinMaxCurve angularVelocity[3];  ///< Radians a second about x, y and z.
};

enum class SheetAnimation : int32_t { WholeSheet = 0, SingleRow = 1 };
/// Sprites are not kept apart from the grid: both step through the tiles.
enum class SheetMode : int32_t { Grid = 0, Sprites = 1 };
/// Any other number counts as Lifetime.
enum class SheetTimeMode : int32_t { Lifetime = 0, FramesPerSecond = 2 };

struct TextureSheetAnimationModule {
    bool enabled = false;
    SheetMode mode = SheetMode::Grid;
    int32_t tilesX = 1;  ///< A count below 1 counts as 1, as does the next.
    int32_t tilesY = 1;
    SheetAnimation animation = SheetAnimation::WholeSheet;
    /// The share of the frames (of the sheet, or of a row) that has passed, over the particle's life.
    MinMaxCurve frameOverTime = MinMaxCurve::OfCurve(1, Curve::Linear(0, 0, 1, 1));
    SheetTimeMode timeMode = SheetTimeMode::Lifetime;
    float framesPerSecond = 30;  ///< In that time mode, which steps through the frames at this rate from birth.
};

/// The numbers are the stored ones.
enum class RenderMode : int32_t {
    Billboard = 0,
    Stretched = 1,  ///< Drawn out along the velocity.
    HorizontalBillboard = 2,
    VerticalBillboard = 3,  ///< Upright, turned to the camera about y.
    Mesh = 4,
    None = 5,
};

/// How a billboard is turned.
enum class RenderAlignment : int32_t {
    View = 0,    ///< Parallel to the camera's picture.
    World = 1,   ///< Along the world's axes.
    Local = 2,   ///< Along the node's axes.
    Facing = 3,  ///< Towards the camera's position.
    Velocity = 4,
};

/// The material, the sorting order and the sorting fudge (`sortingBias`) are those of the ParticleSystem as a
/// Drawable.
struct RendererModule {
    bool enabled = true;  ///< Otherwise the particles live on unseen.
    RenderMode mode = RenderMode::Billboard;
    RenderAlignment alignment = RenderAlignment::View;
    Vector3 pivot;                  ///< In particle sizes, from the particle's centre.
    float cameraVelocityScale = 0;  ///< Stretched: units of length for each unit a second that the camera moves.
    float velocityScale = 0;        ///< Stretched: units of length for each unit a second that the particle moves.
    float lengthScale = 2;          ///< Stretched: length in particle sizes.
    float maxParticleSize = 0.5f;   ///< The share of the picture's height that a billboard covers at most.
    std::shared_ptr<const render::Mesh> mesh;  ///< For the mesh mode; none draws a unit cube.
};

struct ParticleSettings {
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    LimitVelocityOverLifetimeModule limitVelocityOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    RotationOverLifetimeModule rotationOverLifetime;
    TextureSheetAnimationModule textureSheetAnimation;
    RendererModule renderer;
};

}  // namespace qv::effects
