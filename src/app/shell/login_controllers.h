#pragma once

#include <functional>
#include <string>

#include "core/object_model/event_service.h"
#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"

// The controllers of the scenes in which a client or the editor starts. Each sets the application type and starts the
// facade.
namespace qv {

/// Makes this process a networked client under that controller.
void BecomeClient(IAppController& controller);

class LoginController : public Behaviour, public IAppController {
private:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override { gameState_ = {}; }

    QVEventService::Registration gameState_;
};

/// For a client that a launcher has started.
class NetWorkLoginController : public Behaviour, public IAppController {
public:
    /// Destroys the entities of the client world.
    static void EndSystem();

private:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;
    /// A launcher's client that quits from here leaves its room, or, in a local game, reports the time played.
    static void OnApplicationQuit();

    QVEventService::Registration gameState_;
    Subscription quitting_;
};

// TODO(app/ui_kit): ShowNetMessage, on the network tip of this scene
class LaunchStudioController : public Behaviour, public IAppController {
public:
    /// Shows the popup's view with OK and cancel; the editor's start-up asks so whether to try the services again.
    static void ShowMessage(const std::string& text, std::function<void()> ok, std::function<void()> cancel);
    /// Shows the popup's maintenance view, whose OK leaves the popup up.
    static void ShowMaintenanceMessage(const std::string& text, std::function<void()> ok);

private:
    void OnCreate() override;
    void Start() override;
};

}  // namespace qv
