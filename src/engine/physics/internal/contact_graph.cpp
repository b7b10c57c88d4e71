#include "engine/physics/internal/contact_graph.h"

#include "engine/physics/collider.h"
#include "engine/physics/internal/prefetch.h"
#include "engine/physics/internal/rigid.h"
#include "engine/physics/settings.h"

namespace qv::physics::internal {
namespace {

/// At most this many searchers share a walk, which bounds the tests of each against the leaves that it finds.
constexpr size_t kMostSharingAWalk = 32;

bool IsDynamic(const Fixture& fixture) {
    return fixture.rigid && fixture.rigid->IsDynamic();
}
bool IsReported(const Fixture& fixture) {
    return fixture.reported || (fixture.rigid && fixture.rigid->reported);
}

bool MayTouch(const Fixture& a, const Fixture& b) {
    if (a.rigid == b.rigid || !LayersCollide(a.layer, b.layer) || a.Ignores(b)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        return true;
    }
    return (IsDynamic(a) || IsDynamic(b)) && !(a.rigid && b.rigid && a.rigid->PassesThrough(*b.rigid));
}

/// One bit for each layer that a fixture on the layer of one of `searchers` may collide with, as `LayersCollide` has
/// it.
uint32_t LayersMet(std::span<Fixture* const> searchers) {
    const IgnoredLayers& ignored = LayerMatrix();
    uint32_t met = 0;
    uint32_t seen = 0;
    for (const Fixture* searcher : searchers) {
        const int layer = searcher->layer;
        if (layer >= kLayerCount || (seen >> layer & 1)) continue;
        seen |= uint32_t{1} << layer;
        met |= ~static_cast<uint32_t>(ignored[layer].to_ulong());
    }
    return met;
}

bool OnLayerMet(const Fixture& fixture, uint32_t met) {
    return fixture.layer < kLayerCount && (met >> fixture.layer & 1);
}

/// A fixture with no more pairs than this is searched by its list, which is quicker than the hash.
constexpr size_t kPairsSearchedInTheList = 8;

void WakeIfPushed(const Pair& pair, const Fixture& by) {
    const Fixture& other = pair.Other(by);
    if (pair.touching && !pair.IsTrigger() && other.rigid) {
        other.rigid->Wake();
    }
}

}  // namespace

bool ContactGraph::ArePaired(const Fixture& a, const Fixture& b) const {
    const Fixture& fewer = b.pairs.size() < a.pairs.size() ? b : a;
    const Fixture& other = &fewer == &a ? b : a;
    if (fewer.pairs.size() <= kPairsSearchedInTheList) {
        return std::ranges::any_of(fewer.pairs, [&](const Pair* pair) { return &pair->Other(fewer) == &other; });
    }
    return paired_.contains(KeyOf(a, b));
}

void ContactGraph::Add(Fixture& fixture, Rigid* rigid, const Shape& shape, const btTransform& local) {
    fixture.graph = this;
    fixture.rigid = rigid;
    if (rigid) {
        rigid->fixtures.Add(fixture);
        fixture.NotePlace();
    }
    trees_.Add(fixture);
    Reshape(fixture, shape, local);
}

void ContactGraph::Remove(Fixture& fixture) {
    while (!fixture.pairs.empty()) {
        WakeIfPushed(*fixture.pairs.back(), fixture);
        Destroy(*fixture.pairs.back());
    }
    trees_.Remove(fixture);
    searching_.Remove(fixture);
    disturbed_.Remove(fixture);
    fixture.reconsidered = false;
    if (Rigid* rigid = std::exchange(fixture.rigid, nullptr)) {
        // The body's last fixture takes its place, and with it its marks; the place that it leaves has none.
        const size_t place = static_cast<size_t>(fixture.rigidIndex);
        rigid->fixtures.Remove(fixture);
        if (rigid->fixtures.size() < Rigid::kMarkedFixtures) {
            rigid->pairedFixtures &= ~(uint64_t{1} << rigid->fixtures.size());
            rigid->solidFixtures &= ~(uint64_t{1} << rigid->fixtures.size());
        }
        if (place < rigid->fixtures.size()) rigid->fixtures[place].NotePlace();
        if (!fixture.trigger) rigid->InvalidateMass();
    }
    fixture.graph = nullptr;
}

void ContactGraph::Reshape(Fixture& fixture, const Shape& shape, const btTransform& local) {
    if (std::exchange(fixture.shape, shape) != shape) {
        fixture.changedAt = fixture.reshapedAt = Fixture::NoteChange();
        for (Pair* pair : fixture.pairs) {
            if (pair->manifold) pair->manifold->clearManifold();
        }
    }
    fixture.local = local;
    if (fixture.rigid && !fixture.trigger) {
        fixture.rigid->InvalidateMass();
    }
    // Its layer may have changed, which its body's box in the trees of bodies carries.
    if (fixture.rigid) trees_.Outdate(*fixture.rigid);
    Follow(fixture);
    Reconsider(fixture);
}

void ContactGraph::Move(Fixture& fixture, const btTransform& local) {
    // The pairs depend on the padded boxes alone, which `Follow` looks after, so a move that keeps the fixture in its
    // box has nothing to search for. An animated limb moves its collider in every step.
    fixture.local = local;
    if (fixture.rigid && !fixture.trigger) {
        fixture.rigid->InvalidateMass();
        fixture.rigid->Wake();
    }
    Follow(fixture);
    Disturb(fixture);
}

void ContactGraph::Reconsider(Fixture& fixture) {
    searching_.Add(fixture);
    disturbed_.Add(fixture);
    fixture.reconsidered = true;
    if (fixture.rigid && !fixture.trigger) {
        fixture.rigid->Wake();
    }
}

void ContactGraph::Follow(Fixture& fixture) {
    fixture.PlaceInWorld(fixture.rigid ? fixture.rigid->Pose() * fixture.local : fixture.local);
    if (trees_.Update(fixture)) {
        searching_.Add(fixture);
    }
    // Only a move of the body reads its row: an animated limb moves on a body that stands, and its entry is made
    // again from the fixture when the body next moves.
    if (Rigid* rigid = fixture.rigid) {
        const size_t place = static_cast<size_t>(fixture.rigidIndex);
        if (place < Rigid::kMarkedFixtures) {
            rigid->outdatedFollowed |= uint64_t{1} << place;
        } else if (place < rigid->followed.size()) {
            rigid->followed[place] = BroadPhase::Followed(fixture);
        }
    }
}

void ContactGraph::Follow(Rigid& rigid) {
    // The row follows the list of fixtures: an entry whose fixture has gone, has taken another place in the list, or
    // has moved or changed on the body since the entry was made, is made again.
    std::vector<FollowedFixture>& row = rigid.followed;
    row.resize(rigid.fixtures.size());
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i].fixture != &rigid.fixtures[i] || (i < Rigid::kMarkedFixtures && (rigid.outdatedFollowed >> i & 1))) {
            row[i] = BroadPhase::Followed(rigid.fixtures[i]);
        }
        if (!BroadPhase::StaysIn(row[i], rigid.Pose())) {
            Fixture& fixture = *row[i].fixture;
            Follow(fixture);
            row[i] = BroadPhase::Followed(fixture);
        }
    }
    // A muscle is placed in every frame, and its fixture never moves on it: marks that are clear are left unwritten.
    if (rigid.outdatedFollowed != 0) rigid.outdatedFollowed = 0;
}

void ContactGraph::BeginStep(uint32_t step, float seconds) {
    step_ = step;
    seconds_ = seconds;
    trees_.Commit();
    // Nothing that the search or the pairs' updates call takes these lists again before they are done with.
    searching_.TakeInto(searchers_);
    const std::vector<Fixture*>& searching = searchers_;
    const ContactLimits& limits = ContactSettings();
    searchTests_ = 0;
    size_t first = 0;
    while (first < searching.size() && searchTests_ < limits.maxSearchTestsPerStep &&
           paired_.size() < limits.maxPairs) {
        btDbvtVolume together = searching[first]->leaf->volume;
        const size_t end = EndOfSharedWalk(searching, first, together);
        FindPairs(std::span(searching).subspan(first, end - first), together);
        first = end;
    }
    // What the step had no share left for searches in the next, before what moves until then.
    for (size_t left = first; left < searching.size(); ++left) searching_.Add(*searching[left]);

    disturbed_.TakeInto(disturbers_);
    for (Fixture* fixture : disturbers_) {
        // What a pair may touch changes only with what its fixtures are, and each such change has one of them
        // reconsidered: a fixture that has only moved, as a limb does in every frame, asks only of pairs with one
        // that waits for it. Such a pair is asked here as before, so that it ends in its turn.
        const bool reconsidered = std::exchange(fixture->reconsidered, false);
        // Most of what the syncs disturb meets nothing, as a standing avatar's muscles and most of its limbs.
        if (fixture->pairs.empty()) continue;
        for (size_t i = fixture->pairs.size(); i-- > 0;) {
            Pair& pair = *fixture->pairs[i];
            WakeIfPushed(pair, *fixture);
            if ((reconsidered || pair.Other(*fixture).reconsidered) && !MayTouch(pair.a, pair.b)) Destroy(pair);
        }
        UpdatePairs(*fixture);
        for (const Pair* pair : fixture->pairs) WakeIfPushed(*pair, *fixture);
    }
}

void ContactGraph::UpdatePairs(Fixture& fixture) {
    for (size_t i = fixture.pairs.size(); i-- > 0;) {
        Pair& pair = *fixture.pairs[i];
        if (std::exchange(pair.updatedInStep, step_) == step_) {
            continue;
        }
        // Boxes that overlapped still do while no leaf has changed, and the pair need not reach either of them.
        if (pair.nearAt != trees_.LeafChanges()) {
            if (!BroadPhase::AreNear(pair.a, pair.b)) {
                Destroy(pair);
                continue;
            }
            pair.nearAt = trees_.LeafChanges();
        }
        // An island grows through a touching solid pair to the other body, whose pairs it updates next.
        if (!pair.IsTrigger()) {
            const Fixture& other = pair.Other(fixture);
            if (!other.pairs.empty()) __builtin_prefetch(other.pairs.data());
            if (other.rigid) Prefetch(*other.rigid);
        }
        Update(pair);
    }
}

void ContactGraph::EndStep() {
    for (Report& report : reports_) {
        const btPersistentManifold* manifold = std::exchange(report.manifold, nullptr);
        for (int i = 0; manifold && i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            report.impulse += FromBullet(point.m_normalWorldOnB * point.m_appliedImpulse);
        }
    }
}

size_t ContactGraph::EndOfSharedWalk(const std::vector<Fixture*>& searching, size_t first, btDbvtVolume& together) {
    // A static fixture looks among bodies alone, so it walks by itself.
    const Fixture& leader = *searching[first];
    if (!leader.rigid) return first + 1;
    size_t end = first + 1;
    for (; end < searching.size() && end - first < kMostSharingAWalk; ++end) {
        const Fixture& next = *searching[end];
        if (!next.rigid || (next.rigid != leader.rigid && !Intersect(next.leaf->volume, together))) break;
        Merge(together, next.leaf->volume, together);
    }
    return end;
}

void ContactGraph::FindPairs(std::span<Fixture* const> searchers, const btDbvtVolume& together) {
    const size_t mostPairs = ContactSettings().maxPairs;
    const auto pairWith = [&](Fixture& fixture, Fixture& other) {
        if (MayTouch(fixture, other) && !ArePaired(fixture, other)) {
            if (paired_.size() >= mostPairs) {
                searching_.Add(fixture);
                return;
            }
            // Its two fixtures hold a pair between them, until `Destroy`. Their boxes overlap, or the walk would not
            // have met them.
            (new Pair(fixture, other, ground_))->nearAt = trees_.LeafChanges();
            paired_.insert(KeyOf(fixture, other));
        }
    };
    Fixture& leader = *searchers.front();
    const Among among = leader.rigid ? Among::All : Among::OfBodies;
    // A leaf on a layer that no searcher's collides with is left out before any other test: `MayTouch` would refuse
    // it to every one of them.
    const uint32_t met = LayersMet(searchers);
    if (searchers.size() == 1) {
        trees_.VisitLeaves(together, among, [&](const btDbvtNode& leaf) {
            Fixture& other = *static_cast<Fixture*>(leaf.data);
            ++searchTests_;
            if (OnLayerMet(other, met)) pairWith(leader, other);
        });
        return;
    }

    // Fixtures that leave their boxes together, a body's above all, are searched for with one walk of their boxes
    // together. The walk gives the leaves in the order of the trees, so each searcher meets those of its own box in
    // the order of a walk of its own, and the pairs are made in the same order as one by one.
    const bool oneBody =
        std::ranges::all_of(searchers, [&](const Fixture* searcher) { return searcher->rigid == leader.rigid; });
    candidates_.clear();
    trees_.VisitLeaves(together, among, [&](const btDbvtNode& leaf) {
        Fixture& other = *static_cast<Fixture*>(leaf.data);
        // A body's fixtures never pair with one another.
        if ((!oneBody || other.rigid != leader.rigid) && OnLayerMet(other, met)) {
            candidates_.push_back({&other, leaf.volume});
        }
    });
    for (Fixture* searcher : searchers) {
        searchTests_ += candidates_.size();
        for (const Candidate& candidate : candidates_) {
            if (Intersect(searcher->leaf->volume, candidate.padded)) pairWith(*searcher, *candidate.fixture);
        }
    }
}

void ContactGraph::Update(Pair& pair) {
    const bool touched = pair.touching;
    pair.Update(seconds_, scratch_);
    if (pair.touching) {
        AddReport(pair, touched ? ContactPhase::Stay : ContactPhase::Enter);
    } else if (touched) {
        AddReport(pair, ContactPhase::Exit);
    }
}

void ContactGraph::Destroy(Pair& pair) {
    if (pair.touching) {
        AddReport(pair, ContactPhase::Exit);
    }
    paired_.erase(KeyOf(pair.a, pair.b));
    delete &pair;
}

void ContactGraph::AddReport(const Pair& pair, ContactPhase phase) {
    if (!IsReported(pair.a) && !IsReported(pair.b)) {
        return;
    }
    Report& report = reports_.emplace_back(Report{pair.a.owner, pair.b.owner, phase, pair.IsTrigger()});
    if (!pair.IsTrigger() && phase != ContactPhase::Exit) {
        const btManifoldPoint& first = pair.manifold->getContactPoint(0);
        report.point = FromBullet(first.m_positionWorldOnB);
        report.normal = FromBullet(first.m_normalWorldOnB);
        report.relativeVelocity = FromBullet(pair.RelativeVelocityAt(first.m_positionWorldOnB));
        report.manifold = pair.manifold.get();
    }
}

}  // namespace qv::physics::internal
