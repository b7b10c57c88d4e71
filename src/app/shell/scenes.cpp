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
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_prefab.h"
#include "net/web/www_client.h"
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
    UIGameObjectHandle::CreateIn(scene, SmallScreen::FitWholeScreens);
    AddController<Controller>(scene);
}

void BuildStudioLaunchScene(Scene& scene) {
    AddGlobalGenerator();
    // What the editor's start-up asks and tells when the services cannot be had.
    AddPanels("Canvas", {"UIPrefabs/PopupPanel", "UIPrefabs/NetWorkTip"});
    UIGameObjectHandle::CreateIn(scene, SmallScreen::FitWholeScreens);
    AddController<LaunchStudioController>(scene);
}

void BuildLobbyScene(Scene& scene) {
    UIGameObjectHandle::CreateIn(scene, SmallScreen::FitWholeScreens);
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

/// One of the masks that hide the view area around the scene view, against one of its sides.
Handle<ui::RectTransform> AddViewMask(Node& view, const char* name, Vector2 anchor, Vector2 pivot, Vector2 size) {
    // The editor's own backdrop.
    constexpr Color kBackdrop{0.22f, 0.23f, 0.25f, 1};
    Node& node = Node::Create(name, &view);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    node.AddComponent<ui::Image>().SetColor(kBackdrop);
    return rect;
}

void BuildStudioScene(Scene& scene) {
    AddMainCamera();
    Node::Create("Game View");
    // The editor's view area, and the scene view inside it that imitates the chosen device's screen. The area is
    // a canvas under the map's own, for the masks around the scene view and the imitate-phone panel.
    Node& area = Node::Create("View Area");
    area.AddComponent<ui::Canvas>().SetRenderMode(ui::RenderMode::ScreenOverlay);
    auto& view = Node::Create("Scene View", &area).AddComponent<ui::RectTransform>();
    auto& control = area.AddComponent<RuntimeSceneViewCtrl>();
    control.m_rect = area.GetOrAddComponent<ui::RectTransform>();
    control.m_sceneView = view;
    // Beside the view the masks start folded; above and below they reach round the corners.
    constexpr float kExtent = 8000;
    Node& viewNode = view.GetNode();
    control.image1 = AddViewMask(viewNode, "Mask Left", {0, 0.5f}, {1, 0.5f}, {0, kExtent});
    control.image2 = AddViewMask(viewNode, "Mask Right", {1, 0.5f}, {0, 0.5f}, {0, kExtent});
    control.image3 = AddViewMask(viewNode, "Mask Top", {0.5f, 1}, {0.5f, 0}, {2 * kExtent, kExtent});
    control.image4 = AddViewMask(viewNode, "Mask Bottom", {0.5f, 0}, {0.5f, 1}, {2 * kExtent, kExtent});
    // The editor's plain requests go through the one web client, which records the editor's start.
    Node::Create("WWWClient").AddComponent<WWWClient>();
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
    Scene::Register(kLaunchGameScene, BuildStartScene<LaunchGameController>);
    Scene::Register(kStudioLaunchScene, BuildStudioLaunchScene);
    Scene::Register(kStudioScene, BuildStudioScene);
    Scene::Register(kServerScene, AddController<ServerController>);
    Scene::Register(kHttpServerScene, BuildHttpServerScene);
    Scene::Register(kLobbyScene, BuildLobbyScene);
    Scene::Register(kGameScene, BuildGameScene);
    Scene::Register(kLauncherGameScene, BuildGameScene);
}

}  // namespace qv
