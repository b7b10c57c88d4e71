#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/framework/base.h"
#include "app/shell/startup/server_info.h"
#include "engine/io/http_message.h"
#include "engine/scene/signal.h"

namespace qv {

/// Carries a client or the editor from its first scene to its login: the configuration files, the server information,
/// the resources, the application's Lua modules. It lives across scenes, and also tells the local scripts of focus,
/// pause and quit.
class GameManager : public Manager {
public:
    /// Starts the chain, in the next frame. The manager calls this when it is made.
    void Init();

    /// Reads the configuration files and the server information. `onFinish` is not called after a failure.
    void StartGetServerInfo(std::function<void()> onFinish);
    /// Says that the server information cannot be had. The editor hides `anim`, the loading animation, while it asks
    /// whether to try again.
    void wwwError(Node* anim, bool maintenance) { wwwError(anim, maintenance, HttpResponse::Failure::None); }
    /// The same, with the reason why the services could not be reached, where it is one that the user can act on.
    void wwwError(Node* anim, bool maintenance, HttpResponse::Failure failure);

    void StartCheckExtractRes();
    void CheckExtractResource();
    /// Loads the bundle manifest, then starts the Lua modules and calls `Game.OnInitOK` or `Game.StartInitStudio`.
    void OnResourceInited();
    void UpdateResourceQuit();

    /// Chooses how the user logs in. The Lua modules call this once they have started.
    void initClientSucceed();

    /// Calls `onOver` after that much game time.
    void Delay(float seconds, std::function<void()> onOver);

    /// From the host app: "0" quits and "1" asks for the server information again.
    void toEngineForReConnetOrQuit(const std::string& index);
    /// From the host app.
    void toEngineForResourceExtractSucceed();
    /// The host app asks for a screenshot to share.
    void toEngineForScreenShot();
    /// The host app's result of a share: "success;share type;error code".
    void toEngineForShare(const std::string& message);

    /// An object pool's callbacks: each only logs the element.
    static void OnPoolGetElement(const Node* element);
    static void OnPoolPushElement(const Node* element);

    /// The login has been chosen.
    bool Initialize = false;
    /// The server information, once it has been read.
    std::optional<ServersInfoData> info;
    /// A slot that the application's Lua keeps a transform in; the manager itself leaves it alone.
    Handle<Node> browserObj;
    /// The editor and a host app's package check their resources. Only logged.
    bool UpdateRes = false;

    /// The screen at the first frame: whether it is full, its size in pixels, and the bounds of the sizes that the
    /// display offers (the first and the last that it lists).
    bool screenFull = false;
    int screenW = 1920, screenH = 1080;
    int minW = 960, maxW = 1920, minH = 480, maxH = 1080;

private:
    void OnCreate() override;
    void OnDestroy() override;

    Task RunChain();
    Task GetServerInfo(std::function<void()> onFinish);
    /// False if start-up ends here.
    TaskOf<bool> FetchServerInfo();
    void StartScripts();
    /// False if there is nobody to log in.
    bool LogInFromLauncher();

    void RecordScreen();

    /// The sharing panel's error tip, restarted by each failed share.
    RunningTask shareTip_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace qv
