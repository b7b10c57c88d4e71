/*
 * Keeps a fixture's world pose, its change counts and its marks on its body current. The pose is a
 * cache: `World` rebuilds it once the body's count of moves differs from the one it was worked out
 * for. Changes draw on one shared counter, so counts of different fixtures can be compared.
 */
#include "engine/physics/internal/fixture.h"

#include "engine/physics/internal/contact_graph.h"
#include "engine/physics/internal/rigid.h"

namespace qv::physics::internal {

Hit Fixture::ToHit(const Impact& impact) const {
    return {owner, rigid ? rigid->owner : nullptr, impact.startedInside ? Vector3{} : FromBullet(impact.point),
            FromBullet(impact.normal), impact.distance};
}

bool Fixture::Ignores(const Fixture& other) const {
    // The shorter list answers for both, so an ignored pair has to be listed on both sides.
    if (other.ignored.size() < ignored.size()) {
        return other.Ignores(*this);
    }
    return std::ranges::any_of(ignored, [&](const Handle<Collider>& entry) { return entry.Get() == other.owner; });
}

const btTransform& Fixture::World() const {
    if (rigid && worldAt_ != rigid->MovedAt()) {
        world_ = rigid->Pose() * local;
        worldAt_ = rigid->MovedAt();
    }
    return world_;
}

void Fixture::NotePairs() const {
    // The cast turns `kUnlisted` into a huge number, so one test turns away unlisted fixtures and
    // those past the last mark.
    if (rigid && static_cast<size_t>(rigidIndex) < Rigid::kMarkedFixtures) {
        const uint64_t bit = uint64_t{1} << rigidIndex;
        rigid->pairedFixtures = pairs.empty() ? rigid->pairedFixtures & ~bit : rigid->pairedFixtures | bit;
    }
}

void Fixture::NotePlace() const {
    NotePairs();
    if (rigid && static_cast<size_t>(rigidIndex) < Rigid::kMarkedFixtures) {
        const uint64_t bit = uint64_t{1} << rigidIndex;
        rigid->solidFixtures = trigger ? rigid->solidFixtures & ~bit : rigid->solidFixtures | bit;
    }
}

void Fixture::PlaceInWorld(const btTransform& pose) {
    // A pose not worked out since its body last moved is taken to differ: its local pose may have changed since.
    const bool known = !rigid || worldAt_ == rigid->MovedAt();
    if (!known || !(pose == world_)) {
        world_ = pose;
        changedAt = NoteChange();
    }
    worldAt_ = rigid ? rigid->MovedAt() : 0;
}

uint64_t Fixture::ChangedAt() const {
    return rigid ? std::max(changedAt, rigid->MovedAt()) : changedAt;
}

// The first count is 1, so a field still at 0 is older than any change.
uint64_t Fixture::NextChange() {
    static uint64_t count = 0;
    return ++count;
}

uint64_t Fixture::NoteChange() {
    return lastChange_ = NextChange();
}

void Fixture::Reconsider() {
    if (graph) {
        graph->Reconsider(*this);
    }
}

}  // namespace qv::physics::internal
