#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "engine/physics/element.h"
#include "engine/physics/internal/narrow_phase.h"
#include "engine/physics/internal/simulation.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"

namespace qv::physics {

using namespace internal;

namespace {

/// A volume, as the simulation wants it.
struct Probe {
    Shape shape;
    Vector3 center;
    Quaternion rotation;
    bool valid;
};

struct ToProbe {
    Probe operator()(const Sphere& sphere) const {
        return (*this)(Capsule{sphere.center, sphere.center, sphere.radius});
    }
    Probe operator()(const Box& box) const {
        return {Shape::Box(box.halfExtents), box.center, box.rotation.Normalized(),
                IsInRange(box.center) && box.halfExtents.IsFinite() && box.rotation.IsFinite()};
    }
    Probe operator()(const Capsule& capsule) const {
        return {Shape::Capsule((capsule.to - capsule.from) / 2, capsule.radius),
                (capsule.from + capsule.to) / 2,
                {},
                IsInRange(capsule.from) && IsInRange(capsule.to) && std::isfinite(capsule.radius)};
    }
};

enum class Want { Nearest, All };

bool Sees(QueryFilter filter, const Fixture& fixture) {
    return (static_cast<uint32_t>(filter.layers) >> fixture.layer & 1) &&
           (!fixture.trigger || filter.triggers == Triggers::Hit);
}

/// A sphere against the trees' boxes, each of which holds its fixture's shape: a box clear of the sphere holds nothing
/// that the exact test would find, and a box within it only what the exact test finds. Near the surface, by a margin
/// well above what rounding can reach in either test at any distance from the origin, the exact test decides.
struct Ball {
    static std::optional<Ball> Of(const Placed& volume) {
        if (!volume.shape.IsSphere()) return std::nullopt;
        const btVector3& center = volume.pose.getOrigin();
        const btVector3 reach = center.absolute();
        const float radius = volume.shape.margin;
        return Ball{center, radius, 1e-5f * (radius + std::max({reach.x(), reach.y(), reach.z()})) + 1e-4f};
    }

    bool Clears(const btDbvtVolume& box) const {
        btVector3 nearest = center;
        nearest.setMax(box.Mins());
        nearest.setMin(box.Maxs());
        return (nearest - center).length2() > (radius + slack) * (radius + slack);
    }

    bool Holds(const btDbvtVolume& box) const {
        btVector3 farthest = (center - box.Mins()).absolute();
        farthest.setMax((center - box.Maxs()).absolute());
        return radius > slack && farthest.length2() < (radius - slack) * (radius - slack);
    }

    btVector3 center;
    float radius;
    float slack;
};

/// A volume to overlap fixtures with: the walk of the trees goes only where it may find them, and a fixture that it
/// meets is settled by its box where it can be.
struct Overlapping {
    explicit Overlapping(const Placed& volume)
        : volume(volume),
          ball(Ball::Of(volume)),
          bounds(btDbvtVolume::FromMM(volume.WorldBounds().min, volume.WorldBounds().max)) {}

    /// False if nothing within a box of the trees can overlap the volume.
    bool MayReach(const btDbvtVolume& box) const { return ball ? !ball->Clears(box) : Intersect(box, bounds); }
    /// True if whatever lies within a box of the trees overlaps the volume.
    bool Settles(const btDbvtVolume& box) const { return ball && ball->Holds(box); }

    /// Visits the fixtures whose boxes in the trees reach into the volume's bounds, or into the sphere itself.
    template <class Visitor>
    void Visit(BroadPhase& trees, Among among, Visitor visitor) const {
        if (ball) {
            trees.VisitWhere(
                among, [&](const btDbvtVolume& box) { return !ball->Clears(box); }, visitor);
        } else {
            trees.VisitOverlapping(volume.WorldBounds(), among, visitor);
        }
    }

    bool Overlaps(const Fixture& fixture) const {
        return Settles(fixture.leaf->volume) || Overlap(volume, fixture.Place());
    }

    const Placed& volume;
    std::optional<Ball> ball;
    btDbvtVolume bounds;
};

BroadPhase& Prepare(Simulation& simulation) {
    if (AutoSyncTransforms()) SyncTransforms();
    return simulation.Graph().Trees();
}

/// Tries `cast` on the colliders near a path, along which a box of the given extents moves.
template <class Cast>
std::vector<Hit> Sweep(BroadPhase& trees, Path path, const btVector3& extents, QueryFilter filter, Want want,
                       Cast cast) {
    std::vector<Hit> hits;
    trees.VisitAlong(path, extents, [&](const Fixture& fixture) {
        const bool wanted = Sees(filter, fixture) && hits.size() < kMaxQueryResults;
        const std::optional<Impact> impact = wanted ? cast(path, fixture.Place()) : std::nullopt;
        if (impact && want == Want::All) {
            hits.push_back(fixture.ToHit(*impact));
        } else if (impact && !impact->startedInside) {
            hits.assign(1, fixture.ToHit(*impact));
            path.length = impact->distance;
        }
    });
    return hits;
}

std::vector<Hit> SweepRay(BroadPhase& trees, const Ray& ray, float maxDistance, QueryFilter filter, Want want) {
    const std::optional<Path> path = Path::From(ray, maxDistance);
    return path ? Sweep(trees, *path, Splat(0), filter, want, CastRay) : std::vector<Hit>{};
}

std::vector<Hit> SweepVolume(BroadPhase& trees, const Volume& volume, Vector3 direction, float maxDistance,
                             QueryFilter filter, Want want) {
    const Probe probe = std::visit(ToProbe{}, volume);
    const std::optional<Path> path = Path::From(Ray(probe.center, direction), maxDistance);
    if (!probe.valid || !path) {
        return {};
    }
    const btMatrix3x3 rotation(ToBullet(probe.rotation));
    return Sweep(
        trees, *path, rotation.absolute() * probe.shape.LocalBounds().Extents(), filter, want,
        [&](const Path& rest, const Placed& target) { return CastShape(probe.shape, rotation, rest, target); });
}

std::optional<Hit> First(const std::vector<Hit>& hits) {
    return hits.empty() ? std::nullopt : std::optional(hits[0]);
}

}  // namespace

std::optional<Hit> World::Raycast(const Ray& ray, float maxDistance, QueryFilter filter) {
    return First(SweepRay(Prepare(*simulation_), ray, maxDistance, filter, Want::Nearest));
}

std::vector<Hit> World::RaycastAll(const Ray& ray, float maxDistance, QueryFilter filter) {
    return SweepRay(Prepare(*simulation_), ray, maxDistance, filter, Want::All);
}

std::optional<Hit> World::Cast(const Volume& volume, Vector3 direction, float maxDistance, QueryFilter filter) {
    return First(SweepVolume(Prepare(*simulation_), volume, direction, maxDistance, filter, Want::Nearest));
}

std::vector<Hit> World::CastAll(const Volume& volume, Vector3 direction, float maxDistance, QueryFilter filter) {
    return SweepVolume(Prepare(*simulation_), volume, direction, maxDistance, filter, Want::All);
}

std::vector<Collider*> World::Overlap(const Volume& volume, QueryFilter filter) {
    const Probe probe = std::visit(ToProbe{}, volume);
    if (!probe.valid) {
        return {};
    }
    const Placed placed{probe.shape, ToBullet(probe.center, probe.rotation)};
    std::vector<Collider*> found;
    const Overlapping overlapping(placed);
    overlapping.Visit(Prepare(*simulation_), Among::All, [&](const Fixture& fixture) {
        if (Sees(filter, fixture) && found.size() < kMaxQueryResults && overlapping.Overlaps(fixture)) {
            found.push_back(fixture.owner);
        }
    });
    return found;
}

std::vector<Body*> World::OverlapBodies(const Volume& volume, QueryFilter filter) {
    size_t met = 0;
    return OverlapBodies(volume, filter, nullptr, met);
}

uint64_t World::BodyChanges(QueryFilter filter) {
    return Prepare(*simulation_).BodyChanges(static_cast<uint32_t>(filter.layers), filter.triggers == Triggers::Hit);
}

std::vector<Body*> World::OverlapBodies(const Volume& volume, QueryFilter filter, const Body* besides,
                                        size_t& metBesides, size_t most) {
    metBesides = 0;
    const Rigid* skipped = besides ? besides->rigid_.get() : nullptr;
    const Probe probe = std::visit(ToProbe{}, volume);
    if (!probe.valid) {
        return {};
    }
    // The walk goes through one box for each body, which holds the boxes of all its fixtures, and passes over the
    // bodies on layers that the filter leaves out without a test; an avatar's body holds a score of fixtures, and its
    // ragdoll's limbs lie on layers that an avatar's reach does not look at. A body whose box lies wholly within a
    // sphere is found without a look at its fixtures: one of them is on a layer that the filter looks at, and its box
    // lies within the body's. The walk only notes the others, asking for the memory that their tests read, and tests
    // them afterwards.
    const Placed placed{probe.shape, ToBullet(probe.center, probe.rotation)};
    const Overlapping overlapping(placed);
    struct Met {
        const Rigid* rigid;
        bool settled;
    };
    // An avatar's reach, asked in every step, meets a few bodies, which an array on the stack holds without a block
    // from the heap; the rest go to a list.
    constexpr size_t kFew = 16;
    std::array<Met, kFew> few;
    size_t fewMet = 0;
    std::vector<Met> more;
    Prepare(*simulation_)
        .VisitBodiesWhere(
            static_cast<uint32_t>(filter.layers), filter.triggers == Triggers::Hit,
            [&](const btDbvtVolume& box) { return overlapping.MayReach(box); },
            [&](const btDbvtVolume& box, const Rigid& rigid) {
                metBesides += &rigid != skipped;
                const bool settled = overlapping.Settles(box);
                __builtin_prefetch(settled ? static_cast<const void*>(&rigid.owner) : &rigid.fixtures);
                (fewMet < kFew ? few[fewMet++] : more.emplace_back()) = {&rigid, settled};
            });
    const auto reaches = [&](const Fixture* fixture) {
        return Sees(filter, *fixture) && overlapping.MayReach(fixture->leaf->volume) && overlapping.Overlaps(*fixture);
    };
    std::vector<Body*> found;
    for (const std::span<const Met> met : {std::span<const Met>(few.data(), fewMet), std::span<const Met>(more)}) {
        for (const auto& [rigid, settled] : met) {
            if (found.size() == most) return found;
            if (settled || std::ranges::any_of(rigid->fixtures, reaches)) found.push_back(rigid->owner);
        }
    }
    return found;
}

}  // namespace qv::physics
