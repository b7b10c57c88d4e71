#pragma once

#include <vector>

#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

namespace qv {

/// The whole application of a room server: starts its services, drives the server world and stops them again.
class ServerController : public Behaviour, public IAppController {
public:
    /// Unless 0, the listener's port, whatever the command line says.
    int32_t Port = 0;

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void InitNetwork() const;
    void InitWorld();

    /// False while the map's entities are being read.
    bool entityLoaded_ = false;
    std::vector<Subscription> subscriptions_;
};

}  // namespace qv
