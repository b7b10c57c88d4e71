#pragma once

#include <memory>

#include "app/shell/http/http_server_config.h"
#include "app/shell/http/rest_server.h"
#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// Opens the REST server of the HTTP-server mode with its two routes, and closes it when it goes.
class ServerInit : public Behaviour {
public:
    static constexpr std::string_view TAG = "Http Server Init";

    /// The port listened on; 0 while no server is open.
    int Port() const { return restServer_ ? restServer_->Port() : 0; }

private:
    void Start() override;
    void OnDestroy() override;

    HttpServerConfig serverCfg_;
    std::unique_ptr<RestServer> restServer_;
};

/// The controller of the HTTP-server mode's scene: sets the mode up and reads the tables it needs.
class HttpServerController : public Behaviour, public IAppController {
public:
    void EndSystem() {}

private:
    void OnCreate() override;
    void Start() override;
};

}  // namespace qv
