#include "engine/physics/internal/broad_phase.h"

#include "engine/physics/internal/narrow_phase.h"
#include "engine/physics/internal/rigid.h"

namespace qv::physics::internal {
namespace {

/// Room to move in before the tree must be told, in metres.
constexpr float kMovingPadding = 0.1f;

/// The room also reaches as far ahead as the body travels in this time, up to a distance.
constexpr float kSecondsAhead = 0.1f;
constexpr float kMaxDistanceAhead = 2;

/// A body that teleports is expected to go on as far as this many of its last teleports.
constexpr float kTeleportsAhead = 4;

/// A tree is rebuilt once it has grown by a quarter, and by at least this many leaves.
constexpr int kMinGrowth = 64;

/// The box of a shape's local bounds at a pose, with room for contacts and a padding.
btDbvtVolume VolumeOf(const Aabb& bounds, const btTransform& pose, float padding) {
    const Aabb box = bounds.Transformed(pose).Grown(Splat(kContactDistance / 2 + padding));
    return btDbvtVolume::FromMM(box.min, box.max);
}

btDbvtVolume VolumeOf(const Fixture& fixture, float padding) {
    return VolumeOf(fixture.shape.LocalBounds(), fixture.World(), padding);
}

btDbvtVolume PaddedVolumeOf(const Fixture& fixture) {
    if (!fixture.rigid) {
        return VolumeOf(fixture, 0);
    }
    btDbvtVolume volume = VolumeOf(fixture, kMovingPadding);
    btVector3 ahead = fixture.rigid->bullet.getLinearVelocity() * kSecondsAhead;
    if (const btVector3 jumps = fixture.rigid->TeleportsGoingOn() * kTeleportsAhead;
        jumps.length2() > ahead.length2()) {
        ahead = jumps;
    }
    volume.SignedExpand(ToBullet(Limited(FromBullet(ahead), kMaxDistanceAhead)));
    return volume;
}

struct Leaf {
    btVector3 center;
    btDbvtNode* node;
};

/// Allocated as Bullet does, since its tree frees it.
btDbvtNode* NewNode() {
    return new (btAlignedAlloc(sizeof(btDbvtNode), alignof(btDbvtNode))) btDbvtNode();
}

/// Halves the leaves along their longest side, again and again.
btDbvtNode* BuildSubtree(std::span<Leaf> leaves) {
    if (leaves.size() == 1) {
        return leaves[0].node;
    }
    Aabb centers{leaves[0].center, leaves[0].center};
    for (const Leaf& leaf : leaves) {
        centers.min.setMin(leaf.center);
        centers.max.setMax(leaf.center);
    }
    const size_t half = leaves.size() / 2;
    std::nth_element(
        leaves.begin(), leaves.begin() + half, leaves.end(),
        [axis = centers.Extents().maxAxis()](const Leaf& a, const Leaf& b) { return a.center[axis] < b.center[axis]; });

    btDbvtNode* node = NewNode();
    node->childs[0] = BuildSubtree(leaves.first(half));
    node->childs[1] = BuildSubtree(leaves.subspan(half));
    node->childs[0]->parent = node->childs[1]->parent = node;
    Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
    return node;
}

/// Makes a balanced tree of its leaves and the added fixtures.
void Rebuild(btDbvt& tree, const std::vector<Fixture*>& added) {
    std::vector<Leaf> leaves;
    for (std::vector<btDbvtNode*> stack(tree.empty() ? 0 : 1, tree.m_root); !stack.empty();) {
        btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isleaf()) {
            leaves.push_back({node->volume.Center(), node});
        } else {
            stack.insert(stack.end(), {node->childs[0], node->childs[1]});
            btAlignedFree(node);
        }
    }
    for (Fixture* fixture : added) {
        fixture->leaf = NewNode();
        fixture->leaf->volume = PaddedVolumeOf(*fixture);
        fixture->leaf->data = fixture;
        leaves.push_back({fixture->leaf->volume.Center(), fixture->leaf});
    }
    tree.m_leaves = static_cast<int>(leaves.size());
    tree.m_root = BuildSubtree(leaves);
    tree.m_root->parent = nullptr;
}

}  // namespace

void BroadPhase::Remove(Fixture& fixture) {
    pending_.Remove(fixture);
    if (fixture.leaf) {
        TreeOf(fixture).nodes.remove(std::exchange(fixture.leaf, nullptr));
    }
}

bool BroadPhase::Update(Fixture& fixture) {
    if (!fixture.leaf || fixture.leaf->volume.Contain(VolumeOf(fixture, 0))) {
        return false;
    }
    btDbvtVolume padded = PaddedVolumeOf(fixture);
    TreeOf(fixture).nodes.update(fixture.leaf, padded);
    return true;
}

FollowedFixture BroadPhase::Followed(Fixture& fixture) {
    FollowedFixture followed{&fixture, fixture.local, fixture.shape.LocalBounds()};
    if (fixture.leaf) {
        followed.padded = fixture.leaf->volume;
    }
    return followed;
}

bool BroadPhase::StaysIn(const FollowedFixture& followed, const btTransform& bodyPose) {
    // The same arithmetic as the fixture's own pose and bounds, so that the answer is that of `Update` to the bit.
    return followed.padded.Contain(VolumeOf(followed.bounds, bodyPose * followed.local, 0));
}

void BroadPhase::Commit() {
    if (pending_.empty()) {
        return;
    }
    std::vector<Fixture*> statics;
    std::vector<Fixture*> moving;
    for (Fixture* fixture : pending_.Take()) (fixture->rigid ? moving : statics).push_back(fixture);
    static_.Insert(statics);
    moving_.Insert(moving);
}

void BroadPhase::Tree::Insert(const std::vector<Fixture*>& added) {
    // Bullet's tree does not balance itself: a row of boxes added in order would make it a list.
    addedSinceRebuild += static_cast<int>(added.size());
    if (addedSinceRebuild >= std::max(kMinGrowth, nodes.m_leaves / 4) && !added.empty()) {
        Rebuild(nodes, added);
        addedSinceRebuild = 0;
    } else {
        for (Fixture* fixture : added) fixture->leaf = nodes.insert(PaddedVolumeOf(*fixture), fixture);
    }
}

}  // namespace qv::physics::internal
