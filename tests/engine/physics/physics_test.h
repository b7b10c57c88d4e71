/*
 * Gives the physics tests a common fixture: a fixed step, short ways to make colliders, bodies and
 * meshes, and a matcher for vectors. Everything is built in the active scene and stepped through
 * the world of that scene, so `Clear` between rows drops what was built, and references to it must
 * not be kept.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/engine_test.h"

namespace qv::physics {

inline constexpr float kStep = 1.0f / 48;
inline constexpr float kG = 9.81f;

inline std::string Describe(Vector3 v) {
    return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

MATCHER_P2(IsNear, expected, tolerance, fmt::format("is within {} of {}", tolerance, Describe(expected))) {
    *result_listener << Describe(arg);
    return Vector3::Distance(arg, expected) <= tolerance;
}

class PhysicsTest : public test::EngineTest {
protected:
    // Looked up at every call, so that it follows the scene that is active at the time.
    static World& TheWorld() { return World::Of(Scene::Active()); }

    /// Calls `afterStep` after each step.
    static void Simulate(
        float seconds, const std::function<void()>& afterStep = [] {}) {
        // Time is rounded to whole steps: 0.5 s is 24 steps, and 0.709 s is 34. Less than half a
        // step runs none.
        for (int i = RoundToInt(seconds / kStep); i > 0; --i) {
            TheWorld().Step(kStep);
            afterStep();
        }
    }

    /// Starts afresh, for the next row of a table.
    static void Clear() { Scene::Active().Unload(); }

    /// A collider on a new node.
    template <class Shape = BoxCollider, class... Args>
    static Shape& AddStatic(Vector3 position, Vector3 scale = Vector3::One(), Args... args) {
        Node& node = Node::Create();
        node.SetPosition(position);
        node.SetLocalScale(scale);
        return node.AddComponent<Shape>(args...);
    }

    /// Likewise with a body that has no drag.
    template <class Shape = BoxCollider, class... Args>
    static Body& AddBody(Vector3 position, Vector3 scale = Vector3::One(), Args... args) {
        // The collider is on the node before the body joins it, already placed and scaled.
        Body& body = AddStatic<Shape>(position, scale, args...).GetNode().template AddComponent<Body>();
        body.SetAngularDrag(0);
        return body;
    }

    /// Its top is at y = 0.
    static BoxCollider& AddFloor() { return AddStatic({0, -0.5f, 0}, {1000, 1, 1000}); }

    // The node itself must have a collider, since the result is dereferenced unchecked.
    static Collider& ColliderOf(const Body& body) { return *body.GetNode().GetComponent<Collider>(); }

    /// A unit cube whose faces look outward.
    static CollisionMesh CubeMesh() {
        const auto corners = Bounds({}, Vector3::One()).Corners();
        // Two triangles for each face. The indices depend on the order in which `Corners` lists
        // the corners.
        const uint32_t indices[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2,
                                    1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4, 2, 6, 7, 2, 7, 3};
        return {corners, indices};
    }

    /// Unit squares around the origin that look up.
    static CollisionMesh GridMesh(uint32_t cells) {
        std::vector<Vector3> vertices;
        std::vector<uint32_t> indices;
        for (uint32_t z = 0; z <= cells; ++z) {
            for (uint32_t x = 0; x <= cells; ++x) {
                const auto here = static_cast<uint32_t>(vertices.size());
                // The vertex one row on, which is added later in the loop. With 2 cells a row has
                // 3 vertices, so vertex 0 is followed by 3.
                const uint32_t beyond = here + cells + 1;
                // Dividing as floats keeps an odd number of cells centred: 3 cells run from -1.5
                // to 1.5.
                vertices.emplace_back(x - cells / 2.0f, 0, z - cells / 2.0f);
                // The last row and column close the squares before them and start none.
                if (x < cells && z < cells)
                    indices.insert(indices.end(), {here, beyond, beyond + 1, here, beyond + 1, here + 1});
            }
        }
        return {vertices, indices};
    }
};

}  // namespace qv::physics
