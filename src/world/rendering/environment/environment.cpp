#include "world/rendering/environment/environment.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/settings.h"
#include "world/materials/quality_setting_service.h"

namespace qv {

QVEnvironment::QVEnvironment() {
    render::GetEnvironment().fog.enabled = false;
    IsCannotDestory = true;
}

void QVEnvironment::Awake() {
    QVSceneInfo::Awake();
    IsSecondaryService = true;
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    SkyMaterial.Awake();
    DirectionalLight.Awake();
    Lighting.Awake();
    ForceSwitchToEnvironmentProfile(QualitySettingService::GetPostPrecessingProfile());
    FollowShownWorld();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { QVEntitySceneChanged(); });
}

void QVEnvironment::ForceSwitchToEnvironmentProfile(std::string_view envProfile) {
    if (Node* node = GetGameObject()) {
        node->GetOrAddComponent<render::PostProcessVolume>().profile = render::LoadBuiltinProfile(envProfile);
    } else {
        LogService::LogError("添加后处理组件失败，场景对象不存在");
    }
}

void QVEnvironment::ChangeGISkyHemiSphereColor(SkyColorType type, Color color) {
    render::GradientSky& gradient = render::GetEnvironment().gradientSky;
    switch (type) {
        case SkyColorType::TopColor: gradient.top = color; break;
        case SkyColorType::MiddleColor: gradient.middle = color; break;
        case SkyColorType::BottomColor: gradient.bottom = color; break;
    }
}

bool QVEnvironment::FollowShownWorld() {
    const bool shown = owner == QVEntityManager::CurSceneType();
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
