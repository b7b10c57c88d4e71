#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "engine/physics/internal/fixture.h"

namespace qv::physics::internal {

enum class Among { All, OfBodies };

/// What following a moved body needs of one of its fixtures, kept in a row on the body. While the fixture stays in its
/// padded box, following the body reaches neither the fixture nor its leaf nor its shape, which the rest of a step has
/// long pushed out of the cache.
struct FollowedFixture {
    Fixture* fixture = nullptr;
    btTransform local = btTransform::getIdentity();
    Aabb bounds{Splat(0), Splat(0)};  ///< Of its shape, about the shape's own origin.
    /// The box that the tree keeps for it, or an empty one while it has no leaf.
    btDbvtVolume padded = btDbvtVolume::FromMM(Splat(kInfinity), Splat(-kInfinity));
};

/// Finds fixtures by their bounds. Static ones have a tree of their own, which a step never walks as a whole.
/// A visitor must not change or search the trees.
class BroadPhase {
public:
    void Add(Fixture& fixture) { pending_.Add(fixture); }
    void Remove(Fixture& fixture);

    /// Follows a fixture that has moved or changed. True if it has left the padded box that the tree keeps for it.
    bool Update(Fixture& fixture);

    /// What following its body needs of a fixture as it is now.
    static FollowedFixture Followed(Fixture& fixture);
    /// True if a fixture on a body at that pose is still in its padded box, just as `Update` would find it.
    static bool StaysIn(const FollowedFixture& followed, const btTransform& bodyPose);

    /// Puts the added fixtures into the trees, which goes much better for many at once.
    void Commit();

    static bool AreNear(const Fixture& a, const Fixture& b) { return Intersect(a.leaf->volume, b.leaf->volume); }

    template <class Visitor>
    void VisitOverlapping(const Aabb& box, Among among, Visitor visitor) {
        VisitLeaves(btDbvtVolume::FromMM(box.min, box.max), among,
                    [&](const btDbvtNode& leaf) { visitor(*static_cast<Fixture*>(leaf.data)); });
    }

    /// Calls `visit(const btDbvtNode&)` for each leaf whose padded box overlaps `wanted`. The leaves come in one order
    /// whatever the box, static ones first, so that what a larger box finds, filtered by a smaller one, is what the
    /// smaller one finds, in the same order.
    template <class Visitor>
    void VisitLeaves(const btDbvtVolume& wanted, Among among, Visitor visit) {
        Commit();
        // A node is tested before it goes on the stack, which most of them never reach.
        size_t top = 0;
        const auto push = [&](const btDbvtNode* node) {
            if (node && Intersect(node->volume, wanted)) Push(node, top);
        };
        push(moving_.nodes.m_root);
        if (among == Among::All) push(static_.nodes.m_root);
        while (top > 0) {
            const btDbvtNode* node = walk_[--top];
            if (node->isleaf()) {
                visit(*node);
            } else {
                push(node->childs[0]);
                push(node->childs[1]);
            }
        }
    }

    /// Visits the fixtures below the nodes whose boxes `test` lets through, the leaves' own boxes included.
    template <class Test, class Visitor>
    void VisitWhere(Among among, Test test, Visitor visitor) {
        Visit(among, test, visitor);
    }

    /// Visits what a box that moves along a path may touch. The visitor may shorten the path.
    template <class Visitor>
    void VisitAlong(const Path& path, const btVector3& extents, Visitor visitor) {
        const auto isOnPath = [&](const btDbvtVolume& volume) {
            return Aabb{volume.Mins(), volume.Maxs()}
                .Grown(extents)
                .Clip(path.origin, path.direction, path.length)
                .has_value();
        };
        Visit(Among::All, isOnPath, visitor);
    }

private:
    struct Tree {
        void Insert(const std::vector<Fixture*>& added);

        btDbvt nodes;
        int addedSinceRebuild = 0;
    };

    Tree& TreeOf(const Fixture& fixture) { return fixture.rigid ? moving_ : static_; }

    /// Tests each node as it comes off the stack, for a visitor that may shorten the path meanwhile.
    template <class Test, class Visitor>
    void Visit(Among among, Test test, Visitor& visitor) {
        Commit();
        size_t top = 0;
        Push(moving_.nodes.m_root, top);
        if (among == Among::All) Push(static_.nodes.m_root, top);
        while (top > 0) {
            const btDbvtNode* node = walk_[--top];
            if (!test(node->volume)) {
                continue;
            }
            if (node->isleaf()) {
                visitor(*static_cast<Fixture*>(node->data));
            } else {
                // The tree's nodes lie apart in memory; the second child waits until the first one's subtree is done.
                __builtin_prefetch(node->childs[0]);
                __builtin_prefetch(node->childs[1]);
                Push(node->childs[0], top);
                Push(node->childs[1], top);
            }
        }
    }

    /// The walks' stack: a plain array and its top, which keeps the walk's loop free of calls.
    void Push(const btDbvtNode* node, size_t& top) {
        if (!node) return;
        if (top == walk_.size()) walk_.resize(std::max<size_t>(64, 2 * top));
        walk_[top++] = node;
    }

    Tree static_;
    Tree moving_;
    IndexedList<Fixture, &Fixture::pendingIndex> pending_;
    std::vector<const btDbvtNode*> walk_;
};

}  // namespace qv::physics::internal
