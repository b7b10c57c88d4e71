#pragma once

#include <functional>

#include "characters/avatar/avatar.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"

namespace qv::test {

/// Says who simulates what, in place of the physics synchronisation, while it lives.
class SyncStandIn final : public PhysicsSyncHost {
public:
    /// By default each player simulates their own avatar, and the server everything else.
    SyncStandIn() { ObjectHooks::Get().physicsSync = this; }
    ~SyncStandIn() override { ObjectHooks::Get().physicsSync = nullptr; }
    SyncStandIn(const SyncStandIn&) = delete;
    SyncStandIn& operator=(const SyncStandIn&) = delete;

    static constexpr int32_t kLocalPlayer = 1;

    void Attach(QVSceneInfo&, Component*) override {}
    void Detach(QVSceneInfo&) override {}
    void NoteInteraction(QVSceneInfo&) override {}
    void SetNetworkOwner(QVSceneInfo&, int32_t) override {}
    int32_t LocalPlayerId() const override { return kLocalPlayer; }
    int32_t GetNetworkOwner(const QVSceneInfo& object) const override {
        return object.IsPlayerAvatar() ? object.As<QVAvatar>()->PlayerCharacter.PlayerUid() : kServerNetworkOwner;
    }
};

}  // namespace qv::test
