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

    static Aabb PaddedBounds(const Fixture& fixture) {
        return {fixture.leaf->volume.Mins(), fixture.leaf->volume.Maxs()};
    }
    static bool AreNear(const Fixture& a, const Fixture& b) { return Intersect(a.leaf->volume, b.leaf->volume); }

    template <class Visitor>
    void VisitOverlapping(const Aabb& box, Among among, Visitor visitor) {
        const btDbvtVolume wanted = btDbvtVolume::FromMM(box.min, box.max);
        Visit(
            among, [&](const btDbvtVolume& volume) { return Intersect(volume, wanted); }, visitor);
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

    template <class Test, class Visitor>
    void Visit(Among among, Test test, Visitor& visitor) {
        Commit();
        stack_.assign({moving_.nodes.m_root, among == Among::All ? static_.nodes.m_root : nullptr});
        while (!stack_.empty()) {
            const btDbvtNode* node = stack_.back();
            stack_.pop_back();
            if (!node || !test(node->volume)) {
                continue;
            }
            if (node->isleaf()) {
                visitor(*static_cast<Fixture*>(node->data));
            } else {
                // The tree's nodes lie apart in memory; the second child waits until the first one's subtree is done.
                __builtin_prefetch(node->childs[0]);
                __builtin_prefetch(node->childs[1]);
                stack_.push_back(node->childs[0]);
                stack_.push_back(node->childs[1]);
            }
        }
    }

    Tree static_;
    Tree moving_;
    IndexedList<Fixture, &Fixture::pendingIndex> pending_;
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace qv::physics::internal
