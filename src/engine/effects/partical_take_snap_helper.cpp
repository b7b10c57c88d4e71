/*
 * Start records whether a particle system on the same node is playing, false without one, and
 * copying the node hands that flag on.
 */
#include "engine/effects/partical_take_snap_helper.h"

#include "engine/effects/particle_system.h"
#include "engine/scene/node.h"

namespace qv::effects {

void ParticalTakeSnapHelper::Start() {
    const ParticleSystem* system = GetNode().GetComponent<ParticleSystem>();
    isPlaying = system && system->IsPlaying();
}

void ParticalTakeSnapHelper::CloneOnto(Node& copy) const {
    copy.AddComponent<ParticalTakeSnapHelper>().isPlaying = isPlaying;
}

}  // namespace qv::effects
