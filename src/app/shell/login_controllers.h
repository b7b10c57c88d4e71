#pragma once

#include <functional>
#include <string>

#include "core/object_model/event_service.h"
#include "core/runtime/app_service.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

// The controllers of the scenes in which a client or the editor starts. Each sets the application type and starts the
// facade.
namespace qv {

namespace ui {
class Button;
}  // namespace ui

class NetWorkTip;
class PopupPanel;
struct HttpRequest;
struct HttpResponse;

/// Makes this process a networked client under that controller.
void BecomeClient(IAppController& controller);

/// What a developer's login scene sets: in debug mode a room server's address in place of the configured one.
struct LoginDebugSettings {
    bool IsDebugMode = false;
    /// 0 keeps the configured port.
    int32_t Port = 0;
    /// Empty keeps the configured address.
    std::string Ip;
};

class LoginController : public Behaviour, public IAppController {
public:
    /// The developer's server list, which start-up reads instead of the configured one in debug mode.
    static inline std::string serverListUrl = "http://127.0.0.1:8000";
    /// The match service of a developer's network, for a room server that runs beside the editor.
    static inline std::string ConnectUrl = serverListUrl + "/match/connectVerify";
    static inline std::string HeatUrl = serverListUrl + "/match/heatbeat";
    static inline std::string EnterRoomUrl = serverListUrl + "/match/enterRoom";
    static inline std::string LeaveRoomUrl = serverListUrl + "/match/leaveRoom";
    static inline std::string StartCloseRoomUrl = serverListUrl + "/match/startCloseRoom";
    static inline std::string CloseRoomUrl = serverListUrl + "/match/closeRoom";
    static inline std::string RoominfoUrl = serverListUrl + "/match/roomInfo";
    static inline std::string ChangeSceneUrl = serverListUrl + "/match/changeScene";
    static inline std::string ChangeSceneToRoomUrl = serverListUrl + "/match/changeSceneToRoom";
    static inline std::string PlayingUrl = serverListUrl + "/match/playing";
    /// The texts' region of such a room server.
    static inline int32_t ServerLocalizationSetting = 0;

    LoginController() = default;
    explicit LoginController(const LoginDebugSettings& debug)
        : IsDebugMode(debug.IsDebugMode), Port(debug.Port), Ip(debug.Ip) {}

    const bool IsDebugMode = false;
    const int32_t Port = 0;
    const std::string Ip;

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    QVEventService::Registration gameState_;
};

/// The client's launch scene: the login controller without a developer's room address or a folder of its own for
/// the configuration tables.
class LaunchGameController : public Behaviour, public IAppController {
private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    QVEventService::Registration gameState_;
};

/// A button that enters the game world.
class EnterGameBtnController : public Behaviour {
public:
    Handle<ui::Button> Btn;

private:
    void Start() override;

    Subscription clicked_;
};

/// For a client that a launcher has started.
class NetWorkLoginController : public Behaviour, public IAppController {
public:
    /// The live controller, or null.
    static inline Handle<NetWorkLoginController> instance;

    /// Destroys the entities of the client world. A failure is logged and goes no further.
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

class LaunchStudioController : public Behaviour, public IAppController {
public:
    /// The live controller, or null.
    static inline Handle<LaunchStudioController> instance;

    /// Shows the popup's view with OK and cancel; `obj`, which the caller has hidden, comes back with OK. The
    /// editor's start-up asks so whether to try the services again. Nothing without a popup.
    static void ShowMessage(const std::string& msg, std::function<void()> ok, std::function<void()> cancel,
                            Node* obj = nullptr);
    /// Shows the popup's maintenance view, whose OK leaves the popup up.
    static void ShowMaintenanceMessage(const std::string& message, std::function<void()> ok);
    /// Shows the network tip with the text; its button hides it and then runs `ok`.
    static void ShowNetMessage(const std::string& msg, std::function<void()> ok);
    /// A web answer says that the services are down for maintenance: OK quits.
    static void OnMaintain();

    /// Calls `onOver` after `time` seconds of game time, unless the controller has gone by then.
    void Delay(float time, std::function<void()> onOver);
    /// Sends the request and calls `onOver` with the answer. With `progress`, each frame until then it is told the
    /// share downloaded.
    void WebDelay(HttpRequest web, std::function<void(const HttpResponse&)> onOver,
                  std::function<void(float)> progress = {});

    /// Found under the scene object "Canvas"; either may be missing.
    Handle<PopupPanel> popupPanel;
    Handle<NetWorkTip> netWorkTip;

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace qv
