#pragma once

#include "engine/physics/contact_listener.h"

namespace qv {

/// Removes what falls into the large trigger below a map. Avatars see to their own fall.
class FallenPartsDestroy final : public physics::ContactListener {
public:
    static Node& CreateTrigger(int32_t owner);
    /// Puts the trigger's top face at that height.
    static void PlaceTrigger(Node& trigger, float height);

    explicit FallenPartsDestroy(int32_t owner) : owner_(owner) {}

private:
    void OnTrigger(physics::ContactPhase phase, physics::Collider& own, physics::Collider& other) override;

    int32_t owner_;
};

}  // namespace qv
