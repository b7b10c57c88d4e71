#include "engine/physics/internal/broad_phase.h"

#include <bit>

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

/// Bit for bit, so that a turn kept for its products is never taken for another that rounds otherwise.
bool SameTurn(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (std::bit_cast<uint32_t>(a[row][column]) != std::bit_cast<uint32_t>(b[row][column])) return false;
        }
    }
    return true;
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

/// Makes a balanced tree of its leaves and the added ones.
void Rebuild(btDbvt& tree, std::span<btDbvtNode* const> added) {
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
    for (btDbvtNode* leaf : added) leaves.push_back({leaf->volume.Center(), leaf});
    tree.m_leaves = static_cast<int>(leaves.size());
    tree.m_root = BuildSubtree(leaves);
    tree.m_root->parent = nullptr;
}

bool SameBox(const btDbvtVolume& a, const btDbvtVolume& b) {
    return a.Mins() == b.Mins() && a.Maxs() == b.Maxs();
}

}  // namespace

void BroadPhase::Remove(Fixture& fixture) {
    pending_.Remove(fixture);
    if (fixture.leaf) {
        ++leafChanges_;
        TreeOf(fixture).nodes.remove(std::exchange(fixture.leaf, nullptr));
        if (fixture.rigid) Outdate(*fixture.rigid);
    }
}

bool BroadPhase::Update(Fixture& fixture) {
    if (!fixture.leaf || fixture.leaf->volume.Contain(VolumeOf(fixture, 0))) {
        return false;
    }
    btDbvtVolume padded = PaddedVolumeOf(fixture);
    ++leafChanges_;
    TreeOf(fixture).nodes.update(fixture.leaf, padded);
    if (fixture.rigid) Refit(*fixture.rigid);
    return true;
}

FollowedFixture BroadPhase::Followed(Fixture& fixture) {
    FollowedFixture followed{&fixture, fixture.local, fixture.shape.LocalBounds()};
    if (fixture.leaf) {
        followed.padded = fixture.leaf->volume;
    }
    return followed;
}

btDbvtVolume BroadPhase::BoxAt(FollowedFixture& followed, const btTransform& bodyPose) {
    // The same arithmetic as the fixture's own pose and bounds, in the same order, so that the box is that of
    // `Update` to the bit: the pose's origin is the body's turn of the fixture's origin plus the body's origin, and the
    // box's centre the pose's turn of the bounds' centre plus that.
    const btMatrix3x3& turn = bodyPose.getBasis();
    if (!followed.turned || !SameTurn(followed.turned->turn, turn)) {
        const btMatrix3x3 poseTurn = turn * followed.local.getBasis();
        followed.turned = FollowedFixture::Turned{turn, followed.local.getOrigin().dot3(turn[0], turn[1], turn[2]),
                                                  followed.bounds.Center().dot3(poseTurn[0], poseTurn[1], poseTurn[2]),
                                                  poseTurn.absolute() * followed.bounds.Extents()};
    }
    const FollowedFixture::Turned& turned = *followed.turned;
    const btVector3 centre = turned.centre + (turned.offset + bodyPose.getOrigin());
    const Aabb box = Aabb::Around(centre, turned.extents).Grown(Splat(kContactDistance / 2 + 0));
    return btDbvtVolume::FromMM(box.min, box.max);
}

bool BroadPhase::StaysIn(FollowedFixture& followed, const btTransform& bodyPose) {
    return followed.padded.Contain(BoxAt(followed, bodyPose));
}

void BroadPhase::Commit() {
    if (pending_.empty()) {
        return;
    }
    ++leafChanges_;
    std::vector<Fixture*> statics;
    std::vector<Fixture*> moving;
    for (Fixture* fixture : pending_.Take()) (fixture->rigid ? moving : statics).push_back(fixture);
    for (auto [tree, added] : {std::pair(&static_, &statics), std::pair(&moving_, &moving)}) {
        std::vector<Entry> entries;
        entries.reserve(added->size());
        for (Fixture* fixture : *added) entries.push_back({PaddedVolumeOf(*fixture), fixture});
        const std::vector<btDbvtNode*> leaves = tree->Insert(entries);
        for (size_t i = 0; i < leaves.size(); ++i) (*added)[i]->leaf = leaves[i];
    }
    for (Fixture* fixture : moving) Outdate(*fixture->rigid);
}

void BroadPhase::Outdate(Rigid& rigid) {
    BodyBox& box = rigid.box;
    if (changedBodies_.Contains(box) && box.staleIn < 0) {
        return;
    }
    if (box.staleIn >= 0) bodyTrees_[box.staleIn]->moved.Remove(box);
    box.staleIn = -1;
    changedBodies_.Add(box);
}

void BroadPhase::Refit(Rigid& rigid) {
    BodyBox& box = rigid.box;
    if (box.staleIndex != kUnlisted) {
        return;
    }
    if (!box.leaf) {
        Outdate(rigid);
        return;
    }
    box.staleIn = box.tree;
    bodyTrees_[box.tree]->moved.Add(box);
}

void BroadPhase::RemoveBody(Rigid& rigid) {
    BodyBox& box = rigid.box;
    (box.staleIn < 0 ? changedBodies_ : bodyTrees_[box.staleIn]->moved).Remove(box);
    box.staleIn = -1;
    if (box.leaf) {
        ++bodyTrees_[box.tree]->changes;
        bodyTrees_[box.tree]->tree.nodes.remove(std::exchange(box.leaf, nullptr));
    }
}

void BroadPhase::CommitBodies(uint32_t layers, bool triggers) {
    Commit();
    std::vector<std::vector<Entry>> added;
    for (BodyBox* box : changedBodies_.Take()) Fit(*box, added);
    // A moved body keeps its layers, and so its tree.
    for (size_t tree = 0; tree < bodyTrees_.size(); ++tree) {
        if (bodyTrees_[tree]->IsSeen(layers, triggers)) {
            for (BodyBox* box : bodyTrees_[tree]->moved.Take()) Fit(*box, added);
        }
    }
    for (size_t tree = 0; tree < added.size(); ++tree) {
        const std::vector<btDbvtNode*> leaves = bodyTrees_[tree]->tree.Insert(added[tree]);
        for (size_t i = 0; i < leaves.size(); ++i) static_cast<BodyBox*>(leaves[i]->data)->leaf = leaves[i];
    }
}

void BroadPhase::Fit(BodyBox& box, std::vector<std::vector<Entry>>& added) {
    box.staleIn = -1;
    // Every fixture of a body in the world has a leaf once the added ones are in the trees.
    btDbvtVolume volume = btDbvtVolume::FromMM(Splat(kInfinity), Splat(-kInfinity));
    uint32_t solidLayers = 0;
    uint32_t triggerLayers = 0;
    for (const Fixture* fixture : box.rigid->fixtures) {
        Merge(volume, fixture->leaf->volume, volume);
        (fixture->trigger ? triggerLayers : solidLayers) |= uint32_t{1} << fixture->layer;
    }
    if (solidLayers == 0 && triggerLayers == 0) {
        RemoveBody(*box.rigid);
        return;
    }
    const int tree = BodyTreeFor(solidLayers, triggerLayers);
    if (box.leaf && box.tree == tree) {
        if (!SameBox(box.leaf->volume, volume)) {
            ++bodyTrees_[tree]->changes;
            bodyTrees_[tree]->tree.nodes.update(box.leaf, volume);
        }
        return;
    }
    RemoveBody(*box.rigid);
    box.tree = tree;
    ++bodyTrees_[tree]->changes;
    added.resize(bodyTrees_.size());
    added[tree].push_back({volume, &box});
}

int BroadPhase::BodyTreeFor(uint32_t solidLayers, uint32_t triggerLayers) {
    const auto found = std::ranges::find_if(bodyTrees_, [&](const std::unique_ptr<BodyTree>& tree) {
        return tree->solidLayers == solidLayers && tree->triggerLayers == triggerLayers;
    });
    if (found != bodyTrees_.end()) {
        return static_cast<int>(found - bodyTrees_.begin());
    }
    bodyTrees_.push_back(std::make_unique<BodyTree>(solidLayers, triggerLayers));
    return static_cast<int>(bodyTrees_.size()) - 1;
}

std::vector<btDbvtNode*> BroadPhase::Tree::Insert(std::span<const Entry> added) {
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(added.size());
    // Bullet's tree does not balance itself: a row of boxes added in order would make it a list.
    addedSinceRebuild += static_cast<int>(added.size());
    if (addedSinceRebuild >= std::max(kMinGrowth, nodes.m_leaves / 4) && !added.empty()) {
        for (const Entry& entry : added) {
            btDbvtNode* leaf = leaves.emplace_back(NewNode());
            leaf->volume = entry.volume;
            leaf->data = entry.data;
        }
        Rebuild(nodes, leaves);
        addedSinceRebuild = 0;
    } else {
        for (const Entry& entry : added) leaves.push_back(nodes.insert(entry.volume, entry.data));
    }
    return leaves;
}

}  // namespace qv::physics::internal
