#include "app/shell/scenes.h"

#include "core/runtime/layer_define.h"

#include "app/shell/game_world_controller.h"
#include "app/shell/http/http_server_mode.h"
#include "app/shell/http/resource_parse.h"
#include "app/shell/login_controllers.h"
#include "app/shell/platform_game_controller.h"
#include "app/shell/server_controller.h"
#include "app/shell/studio_controller.h"
#include "app/tools/avatar_shot/take_avatar_shot.h"
#include "app/tools/scene_view/runtime_scene_view_ctrl.h"
#include "app/ui_kit/panels/ui_game_object_handle.h"
#include "engine/audio/listener.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab.h"
#include "world/rendering/instancing/gpu_driven_pipeline.h"

namespace qv {
namespace {

/// Where the view is until a camera of the map takes it over.
constexpr Vector3 kFirstViewpoint{0, 8, -16};

void AddMainCamera() {
    Node& node = Node::Create("Main Camera");
    node.SetTag(std::string(render::Camera::kMainTag));
    node.SetPosition(kFirstViewpoint);
    node.LookAt(Vector3::Zero());
    // What the interface's viewports show is drawn into their pictures only, not into the world's view.
    node.AddComponent<render::Camera>().cullingMask = LayerDefine::NoRenderToTexture1LayerMask;
    node.AddComponent<audio::Listener>();
}

template <class Controller>
void AddController(Scene&) {
    Node::Create("Controller").AddComponent<Controller>();
}

/// The node of the start-up view, with its panels; a bare node when its template cannot be had.
void AddGlobalGenerator() {
    if (!ui::LoadUiPrefab("UIPrefabs/GlobalGenerator")) Node::Create("GlobalGenerator");
}

/// A node of hidden panels for a controller to find, made before it.
void AddPanels(const char* name, std::initializer_list<const char*> templates) {
    Node& canvas = Node::Create(name);
    for (const char* each : templates) {
        if (Node* panel = ui::LoadUiPrefab(each, &canvas)) panel->SetActive(false);
    }
}

template <class Controller>
void BuildStartScene(Scene& scene) {
    AddGlobalGenerator();
    // The network tip that the start-up view shows when the server list cannot be had.
    AddPanels("LoginCanvas", {"UIPrefabs/NetWorkTip"});
    UIGameObjectHandle::CreateIn(scene);
    AddController<Controller>(scene);
}

void BuildStudioLaunchScene(Scene& scene) {
    AddGlobalGenerator();
    // What the editor's start-up asks and tells when the services cannot be had.
    AddPanels("Canvas", {"UIPrefabs/PopupPanel", "UIPrefabs/NetWorkTip"});
    UIGameObjectHandle::CreateIn(scene);
    AddController<LaunchStudioController>(scene);
}

void BuildLobbyScene(Scene& scene) {
    UIGameObjectHandle::CreateIn(scene);
    AddController<PlatformGameController>(scene);
    // Takes the dressing room's profile pictures when it asks.
    Node::Create("TakeAvatarShot").AddComponent<TakeAvatarShot>();
}

// No "GlobalGenerator" here: its view would tick the frame timers a second time.
void BuildGameScene(Scene& scene) {
    AddMainCamera();
    Node::Create(std::string(GPUDrivenPipeline::kObjectName)).AddComponent<GPUDrivenPipeline>();
    Node::Create("Game View");
    UIGameObjectHandle::CreateIn(scene);
    AddController<GameWorldController>(scene);
}

void BuildStudioScene(Scene& scene) {
    AddMainCamera();
    Node::Create("Game View");
    // The editor's view area, and the scene view inside it that imitates the chosen device's screen.
    Node& area = Node::Create("View Area");
    auto& view = Node::Create("Scene View", &area).AddComponent<ui::RectTransform>();
    auto& control = area.AddComponent<RuntimeSceneViewCtrl>();
    control.m_rect = area.GetOrAddComponent<ui::RectTransform>();
    control.m_sceneView = view;
    AddController<StudioController>(scene);
}

void BuildHttpServerScene(Scene&) {
    Node& node = Node::Create("Controller");
    node.AddComponent<HttpServerController>();
    node.AddComponent<ServerInit>();
    node.AddComponent<ResourceParse>();
}

}  // namespace

void RegisterScenes() {
    Scene::Register(kLoginScene, BuildStartScene<LoginController>);
    Scene::Register(kLauncherLoginScene, BuildStartScene<NetWorkLoginController>);
    Scene::Register(kStudioLaunchScene, BuildStudioLaunchScene);
    Scene::Register(kStudioScene, BuildStudioScene);
    Scene::Register(kServerScene, AddController<ServerController>);
    Scene::Register(kHttpServerScene, BuildHttpServerScene);
    Scene::Register(kLobbyScene, BuildLobbyScene);
    Scene::Register(kGameScene, BuildGameScene);
    Scene::Register(kLauncherGameScene, BuildGameScene);
}

}  // namespace qv
