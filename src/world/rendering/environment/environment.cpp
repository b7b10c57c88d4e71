/*
 * Puts one map's look into the renderer's single set of environment settings and keeps it in step
 * with the shown world. Waking wakes sky, sun and ambient light, adds the post-processing volume
 * and registers for the scene change. On that event the node is switched, and the environment that
 * is now shown writes its values again, since the other world may have replaced them. On a server,
 * waking stops before all of this.
 */
#include "world/rendering/environment/environment.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/settings.h"
#include "world/materials/quality_setting_service.h"

namespace qv {
namespace {

constexpr std::string_view kNoNodeForVolume = "添加后处理组件失败，场景对象不存在";

}  // namespace

QVEnvironment::QVEnvironment() {
    // Waking does not touch the fog component, so without this the fog of an earlier map could
    // stay on.
    render::GetEnvironment().fog.enabled = false;
    IsCannotDestory = true;
}

void QVEnvironment::Awake() {
    QVSceneInfo::Awake();
    IsSecondaryService = true;
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    // The sky wakes before the ambient light: it installs the built-in sky, which would otherwise
    // replace a material that Lighting had already loaded.
    SkyMaterial.Awake();
    DirectionalLight.Awake();
    Lighting.Awake();
    LoadEnvironmentProfile();
    FollowShownWorld();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { QVEntitySceneChanged(); });
}

void QVEnvironment::LoadEnvironmentProfile() {
    Node* node = GetGameObject();
    if (!node) return LogService::LogError(kNoNodeForVolume);
    // A node that wakes again keeps its one volume: a second would blend with the first.
    render::PostProcessVolume& volume = node->GetOrAddComponent<render::PostProcessVolume>();
    volume.profile = render::LoadBuiltinProfile(QualitySettingService::GetPostPrecessingProfile());
    Volume = Handle(volume);
}

void QVEnvironment::ForceSwitchToEnvironmentProfile(std::string_view envProfile) {
    Node* node = GetGameObject();
    if (!node) return LogService::LogError(kNoNodeForVolume);
    // Waking adds the volume; one made for a node that never woke serves as well.
    render::PostProcessVolume& volume = node->GetOrAddComponent<render::PostProcessVolume>();
    volume.profile = render::LoadBuiltinProfile(envProfile);
    Volume = Handle(volume);
}

// topColor is the new colour of whichever face the type names, not only of the top one.
void QVEnvironment::ChangeGISkyHemiSphereColor(SkyColorType type, Color topColor) {
    render::GradientSky& gradient = render::GetEnvironment().gradientSky;
    switch (type) {
        case SkyColorType::TopColor: gradient.top = topColor; break;
        case SkyColorType::MiddleColor: gradient.middle = topColor; break;
        case SkyColorType::BottomColor: gradient.bottom = topColor; break;
    }
}

bool QVEnvironment::FollowShownWorld() {
    const bool shown = owner == QVEntityManager::CurSceneType();
    // A missing node does not change the answer, so the caller still restores the shared settings.
    if (Node* node = GetGameObject()) {
        node->SetActive(shown);
    }
    return shown;
}

void QVEnvironment::QVEntitySceneChanged() {
    if (FollowShownWorld()) {
        DirectionalLight.OnReset();
        FogMaterial.OnEnableFogComponent();
        Lighting.OnReset();
        SkyMaterial.OnSkyMaterialID();
    }
}

}  // namespace qv
