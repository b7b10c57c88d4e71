#pragma once

#include "engine/physics/contact_listener.h"

namespace qv {

class PySyncNeedSyncData;

/// On a player's avatar, around its touching sphere: on the room server a loose body that the sphere reaches goes to
/// that player; on the player's own client it becomes dynamic at once, without a claim.
class PySyncTouching final : public physics::ContactListener {
public:
    explicit PySyncTouching(PySyncNeedSyncData& avatar) : avatar_(avatar) {}

private:
    void OnTrigger(physics::ContactPhase phase, physics::Collider& own, physics::Collider& other) override;

    PySyncNeedSyncData& avatar_;
};

/// On every synchronised body of the server world and on every player's avatar: hands over what an avatar or a
/// client's body hits, and keeps the piles of touching bodies, whose largest go back to the server.
class PySyncHeapCollisionCallback final : public physics::ContactListener {
public:
    explicit PySyncHeapCollisionCallback(PySyncNeedSyncData& record) : record_(record) {}

private:
    void OnContact(physics::ContactPhase phase, const physics::Contact& contact) override;

    PySyncNeedSyncData& record_;
};

}  // namespace qv
