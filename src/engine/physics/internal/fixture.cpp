#include "engine/physics/internal/fixture.h"

#include "engine/physics/internal/contact_graph.h"
#include "engine/physics/internal/rigid.h"

namespace qv::physics::internal {

Hit Fixture::ToHit(const Impact& impact) const {
    return {owner, rigid ? rigid->owner : nullptr, impact.startedInside ? Vector3{} : FromBullet(impact.point),
            FromBullet(impact.normal), impact.distance};
}

bool Fixture::Ignores(const Fixture& other) const {
    if (other.ignored.size() < ignored.size()) {
        return other.Ignores(*this);
    }
    return std::ranges::any_of(ignored, [&](const Handle<Collider>& entry) { return entry.Get() == other.owner; });
}

void Fixture::PlaceInWorld(const btTransform& pose) {
    if (!(pose == world)) {
        world = pose;
        changedAt = NextChange();
    }
}

uint64_t Fixture::NextChange() {
    static uint64_t count = 0;
    return ++count;
}

void Fixture::Reconsider() {
    if (graph) {
        graph->Reconsider(*this);
    }
}

}  // namespace qv::physics::internal
