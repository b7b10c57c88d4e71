/*
 * Checks `PoseWithin` against a plain climb through the node tree, for random trees and points,
 * and demands the same bits rather than close values. `PlainPoseWithin` gives the expected pose,
 * and `Bits` makes both comparable. A change in the order of the float operations on either side
 * can therefore fail the test, even where the result is as accurate.
 */
#include <bit>
#include <random>

#include "engine/physics/internal/node_pose.h"
#include "engine/physics/physics_test.h"

namespace qv::physics::internal {
namespace {

/// The climb one axis at a time, as `Vector3` and `Quaternion` have it.
btTransform PlainPoseWithin(const Node* ancestor, const Node& node, Vector3 point) {
    Quaternion rotation;
    // The climb stops below the ancestor, so the ancestor's own position and rotation stay out of
    // the pose. A null ancestor takes it through the root. An ancestor that is neither null, the
    // node nor above it would never be met.
    for (const Node* step = &node; step != ancestor; step = step->Parent()) {
        point = step->LocalPosition() + step->LocalRotation() * Vector3::Scale(step->LocalScale(), point);
        rotation = step->LocalRotation() * rotation;
    }
    if (ancestor) {
        // The ancestor's scale does count, and for the node within itself it is all that happens
        // to the point.
        point = Vector3::Scale(ancestor->WorldScale(), point);
    }
    return ToBullet(Limited(point, kMaxCoordinate), rotation);
}

// Twelve words, a row of the basis and then its origin coordinate. Comparing bits tells 0.0 from
// -0.0, which float equality would not.
std::vector<uint32_t> Bits(const btTransform& pose) {
    std::vector<uint32_t> bits;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            bits.push_back(std::bit_cast<uint32_t>(pose.getBasis()[row][column]));
        bits.push_back(std::bit_cast<uint32_t>(pose.getOrigin()[row]));
    }
    return bits;
}

class NodePoseTest : public PhysicsTest {};

TEST_F(NodePoseTest, APoseWithinAnAncestorIsThatOfTheClimbAxisByAxisToTheBit) {
    // A fixed seed repeats the trees from run to run, so a failing tree number can be found again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto pick = [&](std::initializer_list<float> values) {
        return values.begin()[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)];
    };
    // Whole and exact values are as common as any: zeros of either sign, quarter turns, scales of one and of minus one.
    const auto coordinate = [&] {
        return pick({0.0f, -0.0f, 1, unit(random), 40 * unit(random), 3e5f * unit(random)});
    };
    const auto scale = [&] { return pick({1.0f, 1, -1, 2, 0.25f, 1 + unit(random) / 2, -3 * unit(random)}); };
    const auto rotation = [&] {
        const float zero = pick({0.0f, -0.0f});
        const float half = pick({0.70710677f, -0.70710677f});
        switch (std::uniform_int_distribution(0, 4)(random)) {
            case 0: return Quaternion();
            case 1: return Quaternion(zero, pick({0.0f, -0.0f}), zero, 1);
            case 2: return Quaternion(zero, half, pick({0.0f, -0.0f}), 0.70710677f);
            case 3: return Quaternion::Euler(90 * pick({0.0f, 1, -1, 2}), 90 * pick({0.0f, 1, 2}), 0);
            default: return Quaternion::Euler(360 * unit(random), 360 * unit(random), 360 * unit(random));
        }
    };
    for (int tree = 0; tree < 60; ++tree) {
        std::vector<Node*> nodes{&Node::Create("root")};
        for (int i = 1; i < 24; ++i) {
            // The parent is drawn from all nodes so far, so chains and wide branches both come up.
            Node* parent = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)];
            Node& node = Node::Create("node", parent);
            node.SetLocalPosition({coordinate(), coordinate(), coordinate()});
            node.SetLocalRotation(rotation());
            node.SetLocalScale({scale(), scale(), scale()});
            nodes.push_back(&node);
        }
        nodes[0]->SetLocalScale({scale(), scale(), scale()});
        for (const Node* node : nodes) {
            // Each node is tried within null, within itself, and within every node above it up to
            // the root.
            std::vector<const Node*> ancestors{nullptr};
            for (const Node* above = node; above; above = above->Parent()) ancestors.push_back(above);
            for (const Node* ancestor : ancestors) {
                const Vector3 point{coordinate(), coordinate(), coordinate()};
                ASSERT_EQ(Bits(PoseWithin(ancestor, *node, point)), Bits(PlainPoseWithin(ancestor, *node, point)))
                    << "tree " << tree << ", point " << Describe(point);
            }
        }
        // This unloads the tree's nodes, so `nodes` must not be used after it.
        Clear();
    }
}

}  // namespace
}  // namespace qv::physics::internal
