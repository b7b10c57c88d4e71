#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/query.h"
#include "engine/scene/handle.h"

namespace qv {
class Scene;
}

namespace qv::physics {

namespace internal {
class Simulation;
}

/// The physics of one scene: the bodies and colliders of its nodes. It moves only when it is stepped. Main thread only.
///
/// A direction need not be a unit vector. A query with a zero direction or a number that is not finite finds nothing.
class World final {
public:
    /// Made when first asked for; it lives as long as the scene.
    static World& Of(Scene& scene);

    ~World();

    /// Advances by `seconds`, writes the new poses to the nodes, and then calls the contact listeners.
    void Step(float seconds);

    /// Shows the bodies that ask for interpolation where they are `fraction` of a step after the last one.
    void Interpolate(float fraction);

    /// The nearest hit. A ray does not hit a collider that it starts in, nor the back of an exact mesh.
    std::optional<Hit> Raycast(const Ray& ray, float maxDistance = kInfinity, QueryFilter filter = {});
    /// One hit for each collider on the ray, in no particular order.
    std::vector<Hit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, QueryFilter filter = {});

    /// The first collider that a moving volume meets, passing over those that it overlaps at the start.
    std::optional<Hit> Cast(const Volume& volume, Vector3 direction, float maxDistance = kInfinity,
                            QueryFilter filter = {});
    /// All that it meets, in no particular order. Those that it overlaps at the start have distance 0, a zero point and
    /// a normal against the direction.
    std::vector<Hit> CastAll(const Volume& volume, Vector3 direction, float maxDistance = kInfinity,
                             QueryFilter filter = {});

    /// The colliders whose shapes overlap a volume. An exact mesh is only its surface.
    std::vector<Collider*> Overlap(const Volume& volume, QueryFilter filter = {});
    /// The bodies that a volume overlaps with any of their colliders, each once, in no particular order. Static
    /// colliders, however many, are not looked at, and a body's other colliders are passed over once one overlaps.
    std::vector<Body*> OverlapBodies(const Volume& volume, QueryFilter filter = {});
    /// The same, and how many bodies but `besides` the walk met, found or not: those whose colliders' padded boxes
    /// together reach the volume. It names at most `most` bodies.
    std::vector<Body*> OverlapBodies(const Volume& volume, QueryFilter filter, const Body* besides, size_t& metBesides,
                                     size_t most = kMaxQueryResults);
    /// A count that grows whenever a body's box on the filter's layers comes, goes or changes, as its colliders come,
    /// go, change or leave their padded boxes. While it stays, `OverlapBodies` of the same volume meets the same
    /// bodies: one that met none but `besides` still meets no other.
    uint64_t BodyChanges(QueryFilter filter = {});

private:
    friend class Body;
    friend class Collider;
    friend class WheelCollider;

    explicit World(Scene& scene);

    Handle<Scene> scene_;
    std::unique_ptr<internal::Simulation> simulation_;
};

}  // namespace qv::physics
