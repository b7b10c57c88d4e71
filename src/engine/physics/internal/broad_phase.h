#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <memory>
#include <optional>
#include <span>

#include "engine/physics/internal/fixture.h"

namespace qv::physics::internal {

enum class Among { All, OfBodies };

/// Where a body stands among the broad phase's trees of bodies, which hold one box for each body with fixtures.
struct BodyBox {
    Rigid* rigid = nullptr;
    btDbvtNode* leaf = nullptr;  ///< Its box holds the padded boxes of all the body's fixtures.
    int tree = -1;               ///< The tree of bodies that holds its leaf.
    int staleIndex = kUnlisted;
    int staleIn = -1;  ///< The tree whose list of moved bodies holds it, or -1 for the list of changed bodies.
};

/// What following a moved body needs of one of its fixtures, kept in a row on the body. While the fixture stays in its
/// padded box, following the body reaches neither the fixture nor its leaf nor its shape, which the rest of a step has
/// long pushed out of the cache.
struct FollowedFixture {
    Fixture* fixture = nullptr;
    btTransform local = btTransform::getIdentity();
    Aabb bounds{Splat(0), Splat(0)};  ///< Of its shape, about the shape's own origin.
    /// The box that the tree keeps for it, or an empty one while it has no leaf.
    btDbvtVolume padded = btDbvtVolume::FromMM(Splat(kInfinity), Splat(-kInfinity));
    /// The parts of its box at a pose of the body that only the body's turn decides, worked out at `turn`: a body
    /// that is only moved, as a walked avatar, finds its fixtures' boxes with a few additions.
    struct Turned {
        btMatrix3x3 turn;
        btVector3 offset;   ///< The fixture's origin turned, before the body's origin is added.
        btVector3 centre;   ///< The bounds' centre turned with the fixture, before its origin is added.
        btVector3 extents;  ///< The bounds' half size in the world's axes.
    };
    std::optional<Turned> turned;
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
    static bool StaysIn(FollowedFixture& followed, const btTransform& bodyPose);
    /// The fixture's unpadded box at that pose of its body, to the bit the one that `Update` works out; it keeps what
    /// the body's turn decides for the next pose of the same turn.
    static btDbvtVolume BoxAt(FollowedFixture& followed, const btTransform& bodyPose);

    /// Puts the added fixtures into the trees, which goes much better for many at once.
    void Commit();

    /// Has a body's box and layers worked out again before the bodies are next walked: one of its fixtures has come,
    /// gone or changed its layer.
    void Outdate(Rigid& rigid);
    /// Takes a body that leaves the world out of the trees of bodies.
    void RemoveBody(Rigid& rigid);

    /// Calls `visit(const btDbvtVolume& box, Rigid&)` for each body with a fixture on one of `layers` (a trigger
    /// counts only if `triggers`) whose box `test` lets through. The box holds the padded boxes of all the body's
    /// fixtures, of every layer.
    template <class Test, class Visitor>
    void VisitBodiesWhere(uint32_t layers, bool triggers, Test test, Visitor visit) {
        CommitBodies(layers, triggers);
        for (const std::unique_ptr<BodyTree>& tree : bodyTrees_) {
            if (tree->IsSeen(layers, triggers)) {
                VisitNodes(tree->tree.nodes.m_root, nullptr, test, [&](const btDbvtNode& leaf) {
                    visit(leaf.volume, *static_cast<BodyBox*>(leaf.data)->rigid);
                });
            }
        }
    }

    /// A count that grows whenever a body's box comes, goes or changes in a tree that a walk of `VisitBodiesWhere` for
    /// these layers looks at, its moved bodies brought up to date first: while it stays, every such walk passes the
    /// same boxes through a test that depends on the box alone.
    uint64_t BodyChanges(uint32_t layers, bool triggers) {
        CommitBodies(layers, triggers);
        uint64_t changes = 0;
        for (const std::unique_ptr<BodyTree>& tree : bodyTrees_) {
            if (tree->IsSeen(layers, triggers)) changes += tree->changes;
        }
        return changes;
    }

    static bool AreNear(const Fixture& a, const Fixture& b) { return Intersect(a.leaf->volume, b.leaf->volume); }
    /// A count that grows whenever a fixture's leaf comes, goes or gets another box: while it stays, every answer of
    /// `AreNear` does.
    uint64_t LeafChanges() const { return leafChanges_; }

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
    /// A box to put into a tree, and what its leaf is to hold.
    struct Entry {
        btDbvtVolume volume;
        void* data;
    };

    struct Tree {
        /// Makes a leaf for each entry, and returns them in the entries' order.
        std::vector<btDbvtNode*> Insert(std::span<const Entry> added);

        btDbvt nodes;
        int addedSinceRebuild = 0;
    };

    /// The bodies whose fixtures lie on the same layers, triggers apart: a query passes over the trees of bodies on no
    /// layer that it looks at, as an avatar's reach passes over the ragdolls' limbs, without a single test.
    struct BodyTree {
        bool IsSeen(uint32_t layers, bool triggers) const {
            return (solidLayers & layers) || (triggers && (triggerLayers & layers));
        }

        uint32_t solidLayers;
        uint32_t triggerLayers;
        Tree tree;
        /// Its bodies whose fixtures have left their boxes since a walk last looked at it. The layers of a tree that
        /// no query looks at, as the limbs' for the avatars' reach, cost nothing as their bodies move.
        IndexedList<BodyBox, &BodyBox::staleIndex> moved;
        /// Grows whenever one of its boxes comes, goes or is fitted to another size or place.
        uint64_t changes = 0;
    };

    Tree& TreeOf(const Fixture& fixture) { return fixture.rigid ? moving_ : static_; }

    /// Has a body's box worked out again before the next walk of its tree: one of its fixtures left its padded box.
    void Refit(Rigid& rigid);
    /// Brings up to date the bodies that have changed, and those that have moved in the trees that a walk looks at.
    void CommitBodies(uint32_t layers, bool triggers);
    /// Works out a body's box and layers, and puts it in the tree for them; a body new to a tree joins `added`.
    void Fit(BodyBox& box, std::vector<std::vector<Entry>>& added);
    int BodyTreeFor(uint32_t solidLayers, uint32_t triggerLayers);

    /// Tests each node as it comes off the stack, for a visitor that may shorten the path meanwhile.
    template <class Test, class Visitor>
    void Visit(Among among, Test test, Visitor& visitor) {
        Commit();
        VisitNodes(moving_.nodes.m_root, among == Among::All ? static_.nodes.m_root : nullptr, test,
                   [&](const btDbvtNode& leaf) { visitor(*static_cast<Fixture*>(leaf.data)); });
    }

    /// Calls `visit(const btDbvtNode&)` for each leaf below either root, which may be null, whose box `test` lets
    /// through, as do those of the nodes above it; the second root's leaves come first.
    template <class Test, class Visitor>
    void VisitNodes(const btDbvtNode* first, const btDbvtNode* second, Test& test, Visitor&& visit) {
        size_t top = 0;
        Push(first, top);
        Push(second, top);
        while (top > 0) {
            const btDbvtNode* node = walk_[--top];
            if (!test(node->volume)) {
                continue;
            }
            if (node->isleaf()) {
                visit(*node);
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
    /// In the order of their first body, which is also the order in which a walk of the bodies goes through them.
    std::vector<std::unique_ptr<BodyTree>> bodyTrees_;
    /// The bodies whose fixtures have come, gone or changed their layers, which may take them to another tree.
    IndexedList<BodyBox, &BodyBox::staleIndex> changedBodies_;
    std::vector<const btDbvtNode*> walk_;
    uint64_t leafChanges_ = 0;
};

}  // namespace qv::physics::internal
