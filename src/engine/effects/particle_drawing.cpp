/*
 * Live particles become placed, tinted and textured instances, with a world box around them. For
 * each particle, BuildInstances picks a frame of right, up and forward from the render mode, then
 * caps or stretches the size, shifts by the pivot and asks Sheet for the texture cell. Random
 * choices are looked up by the particle's seed, not drawn anew for each picture.
 */
#include "engine/effects/particle_drawing.h"

#include <algorithm>
#include <cmath>

namespace qv::effects::detail {
namespace {

/// The turn of a particle's own rotation, in radians about z, x and y in that order, as the scene applies degrees.
Quaternion TurnOf(Vector3 radians) {
    return Quaternion::Euler(radians * kRadToDeg);
}

/// A frame whose columns are `right`, `up` and `forward` scaled, standing at `center`.
render::MeshInstance Place(Vector3 center, Vector3 right, Vector3 up, Vector3 forward) {
    // The fourth row is (0, 0, 0, 1) by construction, so the instance holds just the first three.
    const Matrix4x4 m{{Vector4(right, 0), Vector4(up, 0), Vector4(forward, 0), Vector4(center, 1)}};
    return {{m.Row(0), m.Row(1), m.Row(2)}};
}

/// Turns `right` and `up` by `radians` about their normal.
void Roll(float radians, Vector3& right, Vector3& up) {
    if (radians == 0) {
        return;
    }
    const float c = std::cos(radians), s = std::sin(radians);
    // The old right is still needed for up, hence the temporary. A quarter turn sends right to up,
    // and up to minus right.
    const Vector3 turnedRight = right * c + up * s;
    up = up * c - right * s;
    right = turnedRight;
}

/// The cell of a sheet that a particle shows now: texture scale and offset.
class Sheet {
public:
    // Keeps a reference to the module, which must outlive the sheet. Tile counts are raised to 1
    // so that neither the remainder nor the cell size divides by zero.
    explicit Sheet(const TextureSheetAnimationModule& module)
        : module_(module),
          columns_(std::max(module.tilesX, 1)),
          rows_(std::max(module.tilesY, 1)),
          curve_(module.frameOverTime) {}

    Vector4 CellOf(const ParticleArrays& particles, size_t i) const {
        if (!module_.enabled) {
            return {1, 1, 0, 0};
        }
        const bool oneRow = module_.animation == SheetAnimation::SingleRow;
        // Widened to 64 bits before multiplying, as the product of two 32-bit counts may overflow.
        const int64_t frames = oneRow ? columns_ : int64_t{columns_} * rows_;
        int64_t frame = 0;
        if (module_.timeMode == SheetTimeMode::FramesPerSecond) {
            const float passed = std::floor(particles.age[i] * module_.framesPerSecond);
            // Wraps round: age 1.5 at 30 frames a second is 45, which is frame 13 of 16. Clamping
            // comes before the cast, because converting a float that is out of the integer's range
            // is undefined.
            frame = std::isfinite(passed) ? static_cast<int64_t>(std::clamp(passed, 0.0f, 1e9f)) % frames : 0;
        } else {
            const float pick = curve_.IsRandom() ? PickOf(particles.seed[i], Pick::Frame) : 0;
            const float share = curve_.At(particles.LifeShare(i), pick);
            const float passed = std::floor(share * static_cast<float>(frames));
            // Holds the last frame instead of wrapping: with 8 frames, a share of 1 gives 8,
            // clamped to 7.
            frame = std::isfinite(passed)
                        ? static_cast<int64_t>(std::clamp(passed, 0.0f, static_cast<float>(frames - 1)))
                        : 0;
        }
        int64_t row = frame / columns_;
        if (oneRow) {
            // The row comes from the seed, so it does not change with age. The minimum catches a
            // product that rounds up to the row count.
            row = std::min(static_cast<int64_t>(PickOf(particles.seed[i], Pick::Row) * rows_), int64_t{rows_} - 1);
        }
        const float width = 1.0f / columns_, height = 1.0f / rows_;
        // Frames count from the top row but offsets from the bottom, so the row is flipped. On a 4
        // by 2 sheet, frame 0 has offset (0, 0.5) and frame 5 has (0.25, 0).
        return {width, height, width * static_cast<float>(frame % columns_),
                height * static_cast<float>(rows_ - 1 - row)};
    }

private:
    const TextureSheetAnimationModule& module_;
    int32_t columns_;
    int32_t rows_;
    BakedCurve curve_;
};

}  // namespace

// The view in `context` must not be null. Instances come out in particle order, so index i means
// the same particle in both.
Bounds BuildInstances(const ParticleArrays& particles, const ParticleSettings& settings, const ParticleView& context,
                      std::vector<render::MeshInstance>& instances) {
    const render::View& view = *context.view;
    const RendererModule& look = settings.renderer;
    const VelocityOverLifetimeModule& drift = settings.velocityOverLifetime;
    const Sheet sheet(settings.textureSheetAnimation);
    std::array<BakedCurve, 3> driftCurves;
    for (int axis = 0; axis < 3; ++axis) driftCurves[axis] = BakedCurve(drift.velocity[axis]);

    const Vector3 viewRight = view.rotation * Vector3::Right();
    const Vector3 viewUp = view.rotation * Vector3::Up();
    const Vector3 viewForward = view.Forward();
    // How large one unit at one unit of depth looks, as a share of the picture's height.
    const float reach = view.orthographic ? 0 : 2 * std::tan(std::min(view.fieldOfView, 179.0f) * 0.5f * kDegToRad);
    // Depth does not matter in an orthographic picture, so one cap serves all particles: a share
    // of 0.5 and an orthographic size of 5 give 5 units.
    const float largest = view.orthographic ? look.maxParticleSize * 2 * view.orthographicSize : 0;

    instances.clear();
    instances.reserve(particles.Size());
    // The box starts inside out, so the first centre sets both corners.
    Vector3 low{kInfinity, kInfinity, kInfinity};
    Vector3 high = -low;
    float widest = 0;
    for (size_t i = 0; i < particles.Size(); ++i) {
        const Vector3 center = context.spaceToWorld.MultiplyPoint(particles.Position(i));
        Vector3 size = particles.Size3(i);
        const Vector3 rotation = particles.Rotation(i);
        Vector3 right, up, forward;
        if (look.mode == RenderMode::Mesh) {
            const Quaternion turn = context.spaceRotation * TurnOf(rotation);
            right = turn * Vector3::Right(), up = turn * Vector3::Up(), forward = turn * Vector3::Forward();
        } else {
            // In the world; only stretching and turning along the flight need it.
            const Vector3 velocity = [&] {
                if (look.mode != RenderMode::Stretched && look.alignment != RenderAlignment::Velocity) {
                    return Vector3::Zero();
                }
                Vector3 v = context.spaceRotation * particles.Velocity(i);
                if (drift.enabled) {
                    const float share = particles.LifeShare(i);
                    // One pick serves the three axes, so a random velocity lies on the straight
                    // line between its two ends.
                    const float pick = PickOf(particles.seed[i], Pick::VelocityOverLife);
                    const Vector3 extra{driftCurves[0].At(share, pick), driftCurves[1].At(share, pick),
                                        driftCurves[2].At(share, pick)};
                    // Local drift follows the node's axes even when the particles live in world
                    // space, hence the node's rotation and not the space's.
                    v += drift.space == SimulationSpace::World ? extra : context.nodeRotation * extra;
                }
                return v;
            }();
            const Vector3 toCamera = view.orthographic ? -viewForward : (view.position - center).Normalized();
            const auto facing = [&](Vector3 normal, Vector3 upward) {
                forward = normal;
                right = Vector3::Cross(upward, forward).Normalized();
                // A unit vector has squared length 1, so less than 0.5 means that `upward` was
                // parallel to the normal and gave no direction. World +z then takes its place.
                if (right.SqrMagnitude() < 0.5f) {
                    right = Vector3::Cross(Vector3::Forward(), forward).Normalized();
                }
                // Recomputed because `upward` need not be perpendicular to the normal.
                up = Vector3::Cross(forward, right);
            };
            if (look.mode == RenderMode::Stretched) {
                Vector3 along = velocity - context.cameraVelocity * look.cameraVelocityScale;
                // Speed is taken before the projection, so a particle flying towards the camera
                // keeps its full stretch.
                const float speed = along.Magnitude();
                along = Vector3::ProjectOnPlane(along, toCamera);
                // Motion straight along the line of sight leaves nothing in the picture plane; the
                // view's up then gives the direction.
                along = along.SqrMagnitude() > 1e-12f ? along.Normalized() : viewUp;
                // Size 0.5, length scale 2, speed 10 and velocity scale 0.1 give 1 + 1 = 2 units.
                size.y = size.y * look.lengthScale + speed * look.velocityScale;
                forward = -toCamera;
                up = along;
                right = Vector3::Cross(up, forward).Normalized();
            } else if (look.mode == RenderMode::HorizontalBillboard) {
                right = Vector3::Right(), up = Vector3::Forward(), forward = Vector3::Down();
                Roll(rotation.z, right, up);
            } else if (look.mode == RenderMode::VerticalBillboard) {
                // Dropping y keeps the quad upright. A camera straight above or below leaves no
                // horizontal direction, so +z is used.
                const Vector3 flat{-toCamera.x, 0, -toCamera.z};
                facing(flat.SqrMagnitude() > 1e-12f ? flat.Normalized() : Vector3::Forward(), Vector3::Up());
                Roll(rotation.z, right, up);
            } else {
                switch (look.alignment) {
                    case RenderAlignment::World:
                        right = Vector3::Right(), up = Vector3::Up(), forward = Vector3::Forward();
                        break;
                    case RenderAlignment::Local:
                        right = context.nodeRotation * Vector3::Right(), up = context.nodeRotation * Vector3::Up();
                        forward = context.nodeRotation * Vector3::Forward();
                        break;
                    case RenderAlignment::Facing: facing(-toCamera, viewUp); break;
                    case RenderAlignment::Velocity:
                        facing(velocity.SqrMagnitude() > 1e-12f ? velocity.Normalized() : viewForward, viewUp);
                        break;
                    // Takes the View alignment and also any number outside the enumeration.
                    default: right = viewRight, up = viewUp, forward = viewForward; break;
                }
                Roll(rotation.z, right, up);
            }
            // No billboard covers more than its share of the picture.
            const float depth = Vector3::Dot(center - view.position, viewForward);
            // At a field of view of 90 degrees `reach` is 2, so a share of 0.5 at depth 10 allows
            // 10 units. Behind the camera the limit is 0, which shrinks the particle to nothing.
            const float limit = view.orthographic ? largest : look.maxParticleSize * reach * std::max(depth, 0.0f);
            if (const float biggest = std::max(size.x, size.y);
                biggest > limit && biggest > 0 && look.mode != RenderMode::Stretched) {
                // All three axes shrink together, so the proportions stay.
                size = size * (limit / biggest);
            }
        }
        // Uses the size after capping or stretching, so the pivot stays at the same place on the
        // drawn shape.
        const Vector3 shift =
            right * (look.pivot.x * size.x) + up * (look.pivot.y * size.y) + forward * (look.pivot.z * size.z);
        render::MeshInstance& copy =
            instances.emplace_back(Place(center + shift, right * size.x, up * size.y, forward * size.z));
        copy.tint = particles.ColorAt(i);
        copy.uvRect = sheet.CellOf(particles, i);
        // Just the shifted centres are gathered here; the widest size is added once after the
        // loop.
        low = Vector3::Min(low, center + shift);
        high = Vector3::Max(high, center + shift);
        widest = std::max({widest, std::abs(size.x), std::abs(size.y), std::abs(size.z)});
    }
    // Without particles the corners are still infinite, so no box can be made from them.
    if (instances.empty()) {
        return {};
    }
    Bounds bounds = Bounds::FromMinMax(low, high);
    // A unit mesh may reach that far from its centre along a diagonal.
    bounds.Expand(widest * 1.8f);
    return bounds;
}

}  // namespace qv::effects::detail
