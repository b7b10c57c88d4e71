#include "world/rendering/environment/lighting_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/material.h"
#include "engine/render/settings.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/colors.h"
#include "world/rendering/environment/environment.h"

namespace qv {
namespace {

constexpr int kLightingModeKey = 12;

}  // namespace

QVLightingComponent::QVLightingComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVLightingComponent>()) {}

void QVLightingComponent::Describe(Schema<QVLightingComponent>& s) {
    using Self = QVLightingComponent;
    using Old = legacy::LightingComponent;
    const auto row = [&](std::string_view name, int key, auto field, auto old) {
        return s.Field(name, Key{key}, field).Legacy(old);
    };
    constexpr auto gradient = &Self::ApplyGradientSky;
    constexpr auto ambient = &Self::ApplyAmbientColors;
    s.Component("Lighting", LightingComponentIndex);
    // First, as a change of mode overwrites colours.
    row("LightingMode", kLightingModeKey, &Self::LightingMode, &Old::LightingMode).Apply(&Self::OnLightingMode);
    s.Legacy<Old>([](Self& self, const Old&) { self.ReplaceRetiredMode(); });
    row("AmbientIntensity", 1, &Self::AmbientIntensity, &Old::AmbientIntensity)
        .Range(0, 10)
        .Apply(&Self::ApplyIntensity);
    row("AmbientSkyColor", 2, &Self::AmbientSkyColor, &Old::AmbientSkyColor).Color255().Apply(gradient);
    row("AmbientEquatorColor", 3, &Self::AmbientEquatorColor, &Old::AmbientEquatorColor).Color255().Apply(gradient);
    row("AmbientGroundColor", 4, &Self::AmbientGroundColor, &Old::AmbientGroundColor).Color255().Apply(gradient);
    row("AmbientLight", 5, &Self::AmbientLight, &Old::AmbientLight).Color255().Apply(ambient);
    row("AmbientSkyColorA", 6, &Self::AmbientSkyColorA, &Old::AmbientSkyColorA).Range(0, 1).Apply(ambient);
    row("AmbientEquatorColorA", 7, &Self::AmbientEquatorColorA, &Old::AmbientEquatorColorA).Range(0, 1).Apply(ambient);
    row("AmbientGroundColorA", 8, &Self::AmbientGroundColorA, &Old::AmbientGroundColorA).Range(0, 1).Apply(ambient);
    row("AmbientLightA", 9, &Self::AmbientLightA, &Old::AmbientLightA).Apply(ambient);
    row("SkyMaterial", 10, &Self::SkyMaterial, &Old::SkyMaterial).Apply(&Self::OnSkyMaterial);
    row("ReflectionIntensity", 11, &Self::ReflectionIntensity, &Old::ReflectionIntensity)
        .Range(0, 10)
        .Apply(&Self::ApplyReflection);
}

void QVLightingComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    QVComponent::OnDeserialize(reader, key);
    if (key == kLightingModeKey) {
        ReplaceRetiredMode();
    }
}

void QVLightingComponent::ReplaceRetiredMode() {
    if (LightingMode() == LightingComType::Flat || LightingMode() == LightingComType::Skybox) {
        LightingMode.Set(LightingComType::Trilight);
    }
}

void QVLightingComponent::Awake() {
    OnLightingMode();
    ApplyIntensity();
    OnReset();
    OnSkyMaterial();
    ApplyReflection();
}

void QVLightingComponent::OnReset() {
    ApplyGradientSky();
    ApplyAmbientColors();
}

void QVLightingComponent::OnLightingMode() {
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    render::GetEnvironment().ambientMode = static_cast<render::AmbientMode>(LightingMode());
    // The flat colour and the sky colour are two faces of one value; the mode says which of them leads.
    if (LightingMode() == LightingComType::Flat) {
        AmbientSkyColor.Store(AmbientLight());
        AmbientSkyColorA.Store(AmbientLightA());
    } else if (LightingMode() == LightingComType::Trilight) {
        AmbientLight.Store(AmbientSkyColor());
        AmbientLightA.Store(AmbientSkyColorA());
    }
    ApplyAmbientColors();
}

void QVLightingComponent::OnSkyMaterial() {
    if (SkyMaterial().empty() || SkyMaterial() == LastSkyMaterial) {
        return;
    }
    GameResourceManager::Instance().LoadQVAsset<render::Material>(
        SkyMaterial(), SkyMaterialLoaded(),
        {.srcObj = &Entity(), .priority = PriorityEnum::Material, .mipmap = true, .linear = false, .isCursor = false});
    LastSkyMaterial = SkyMaterial();
    // No reflection to refresh here: the renderer's reflection follows the sky material.
}

const std::function<void(render::MaterialPtr)>& QVLightingComponent::SkyMaterialLoaded() {
    // One answer for every lighting component: the latest material to arrive is the sky, and none clears it.
    static const std::function<void(render::MaterialPtr)> loaded = [](render::MaterialPtr material) {
        render::GetEnvironment().sky = std::move(material);
    };
    return loaded;
}

void QVLightingComponent::ApplyIntensity() const {
    if (!CoreFunction::IsServerAppType()) {
        render::GetEnvironment().ambientIntensity = AmbientIntensity();
    }
}

void QVLightingComponent::ApplyReflection() const {
    render::GetEnvironment().reflectionIntensity = ReflectionIntensity();
}

void QVLightingComponent::ApplyGradientSky() const {
    if (!CoreFunction::IsServerAppType()) {
        using enum QVEnvironment::SkyColorType;
        QVEnvironment::ChangeGISkyHemiSphereColor(TopColor, ColorOf(AmbientSkyColor(), AmbientSkyColorA()));
        QVEnvironment::ChangeGISkyHemiSphereColor(MiddleColor, ColorOf(AmbientEquatorColor(), AmbientEquatorColorA()));
        QVEnvironment::ChangeGISkyHemiSphereColor(BottomColor, ColorOf(AmbientGroundColor(), AmbientGroundColorA()));
    }
}

void QVLightingComponent::ApplyAmbientColors() const {
    if (!CoreFunction::IsServerAppType()) {
        render::Environment& environment = render::GetEnvironment();
        environment.ambientSkyColor = ColorOf(AmbientSkyColor(), AmbientSkyColorA());
        environment.ambientEquatorColor = ColorOf(AmbientEquatorColor(), AmbientEquatorColorA());
        environment.ambientGroundColor = ColorOf(AmbientGroundColor(), AmbientGroundColorA());
        environment.ambientLight = ColorOf(AmbientLight(), AmbientLightA());
    }
}

}  // namespace qv
