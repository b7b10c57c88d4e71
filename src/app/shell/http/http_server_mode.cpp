/*
 * Brings up the HTTP-server mode: one class sets the application's type and frame rate and loads
 * the tables, the other reads the settings and runs the REST server. The server object exists only
 * while it is listening, so teardown goes by that pointer alone.
 */
#include "app/shell/http/http_server_mode.h"

#include "app/shell/http/resource_invoke.h"
#include "app/shell/program/outcome.h"
#include "core/runtime/global_define.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/table_define.h"
#include "engine/base/console.h"
#include "engine/scene/frame_loop.h"

namespace qv {

void ServerInit::Start() {
    std::vector<Route> routes;
    // Pairs each URL pattern with the name of its handler; a new GET route needs a line here and a
    // handler that ResourceInvoke finds under that name.
    for (const auto& [pattern, handler] : {std::pair{"/avatar/{type}", "ResourceInvoke.GetAvatar"},
                                           std::pair{"/res/{id}", "ResourceInvoke.GetResource"}}) {
        routes.push_back({.method = "GET", .pattern = pattern, .handler = ResourceInvoke::Find(handler)});
    }
    if (!serverCfg_.LoadServerCfg()) {
        LogService::LogError("|--------E--------| 获取配置文件失败! - {}", HttpServerConfig::GetConfigFile());
        Outcome::Announce(serverCfg_.failure);
        return;
    }
    restServer_ = std::make_unique<RestServer>(std::move(routes));
    // A successful load leaves both set or both empty. The credentials are given before Start, so
    // no request is answered ahead of them.
    if (!serverCfg_.httpServerUserName.empty() && !serverCfg_.httpServerPassword.empty()) {
        console::Info("{} - Create basic auth", TAG);
        restServer_->SetBasicAuth(serverCfg_.httpServerUserName, serverCfg_.httpServerPassword);
    }
    const RestServerLimits limits{.silenceSeconds = serverCfg_.httpServerSilenceSeconds,
                                  .connections = {.perAddress = serverCfg_.httpServerConnectionsPerAddress}};
    if (!restServer_->Start(serverCfg_.httpServerAddress, serverCfg_.httpServerPort, limits)) {
        // Dropped so that OnDestroy does not stop a server that never listened.
        restServer_.reset();
        Outcome::Abort(ExitCode::Failure,
                       fmt::format("cannot listen at {}:{}", serverCfg_.httpServerAddress, serverCfg_.httpServerPort));
        return;
    }
    // Asks the server for the port, since a configured 0 lets the system choose one.
    Outcome::Announce(fmt::format("listening on port {}", restServer_->Port()));
}

void ServerInit::OnDestroy() {
    if (restServer_) restServer_->Stop();
}

void HttpServerController::OnCreate() {
    FrameLoop::SetTargetFrameRate(GlobalDefine::HttpServerFrameRate);
    QVAppService::sharedInstance().SetApp(ApplicationType::HttpServer, /*localMode=*/false, /*debugMode=*/false,
                                          /*active=*/true, /*physicsSimulationEnabled=*/true, this, DebugType::None,
                                          PlayingMode::normalPlay);
}

void HttpServerController::Start() {
    TableDefine::Initialize();
    // The class-name table is built in, so it needs no start here.
}

}  // namespace qv
