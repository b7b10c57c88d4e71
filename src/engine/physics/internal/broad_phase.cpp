#include "engine/physics/internal/broad_phase.h"

#include <random>

#include "engine/physics/internal/narrow_phase.h"
#include "engine/physics/internal/rigid.h"

namespace qv::physics::internal {
namespace {

/// Room to move in before the tree must be told, in metres.
constexpr float kMovingPadding = 0.1f;

/// The room also reaches as far ahead as the body travels in this time, up to a distance.
constexpr float kSecondsAhead = 0.1f;
constexpr float kMaxDistanceAhead = 2;

/// A tree is rebuilt once it has grown by a quarter, and by at least this many leaves.
constexpr int kMinGrowth = 64;

/// Bullet pairs up groups of this many leaves by trying every pair, which takes cubic time.
constexpr int kBottomUpSize = 4;

btDbvtVolume VolumeOf(const Fixture& fixture, float padding) {
    const Aabb box = fixture.Place().WorldBounds().Grown(Splat(kContactDistance / 2 + padding));
    return btDbvtVolume::FromMM(box.min, box.max);
}

btDbvtVolume PaddedVolumeOf(const Fixture& fixture) {
    if (!fixture.rigid) {
        return VolumeOf(fixture, 0);
    }
    btDbvtVolume volume = VolumeOf(fixture, kMovingPadding);
    volume.SignedExpand(
        ToBullet(Limited(FromBullet(fixture.rigid->bullet.getLinearVelocity()) * kSecondsAhead, kMaxDistanceAhead)));
    return volume;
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

void BroadPhase::Commit() {
    if (pending_.empty()) {
        return;
    }
    // Bullet's tree does not balance itself: a row of boxes added in order would make it a list.
    std::vector<Fixture*> added = pending_.Take();
    std::minstd_rand random;
    for (size_t i = added.size(); i > 1; --i) std::swap(added[i - 1], added[random() % i]);

    for (Fixture* fixture : added) {
        Tree& tree = TreeOf(*fixture);
        fixture->leaf = tree.nodes.insert(PaddedVolumeOf(*fixture), fixture);
        ++tree.addedSinceRebuild;
    }
    for (Tree* tree : {&static_, &moving_}) {
        if (tree->addedSinceRebuild >= std::max(kMinGrowth, tree->nodes.m_leaves / 4)) {
            tree->nodes.optimizeTopDown(kBottomUpSize);
            tree->addedSinceRebuild = 0;
        }
    }
}

}  // namespace qv::physics::internal
