/*
 * Writes a map's ambient light, reflection strength and optional sky material into the renderer's
 * shared environment. The sky, equator and ground colours each have two destinations there, a face
 * of the gradient sky and an ambient colour, and OnReset fills both again. The mode ties the flat
 * colour to the sky colour, and a Flat or Skybox mode that is read back becomes Trilight. The
 * functions that write colours do nothing on a server.
 */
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

// Named because the row in Describe and the test in OnDeserialize must use the same key.
constexpr int kLightingModeKey = 12;

}  // namespace

QVLightingComponent::QVLightingComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVLightingComponent>()) {}

void QVLightingComponent::Describe(Schema<QVLightingComponent>& s) {
    using Self = QVLightingComponent;
    using Old = legacy::LightingComponent;
    const auto row = [&](std::string_view name, int key, auto field, auto old) {
        return s.Field(name, Key{key}, field).Legacy(old);
    };
    s.Component("Lighting", LightingComponentIndex);
    // First, as a change of mode overwrites colours.
    row("LightingMode", kLightingModeKey, &Self::LightingMode, &Old::LightingMode).Apply(&Self::OnLightingMode);
    // Covers legacy records, as OnDeserialize covers keyed data, so a retired mode is replaced
    // whichever way it is loaded.
    s.Legacy<Old>([](Self& self, const Old&) { self.ReplaceRetiredMode(); });
    row("AmbientIntensity", 1, &Self::AmbientIntensity, &Old::AmbientIntensity)
        .Range(0, 10)
        .Apply(&Self::ApplyIntensity);
    // The number in angle brackets is the row's own key and picks the colour to write: 2 to 4
    // select a face of the gradient, 5 to 9 an ambient colour. A row that gets another key needs
    // its hook changed with it.
    row("AmbientSkyColor", 2, &Self::AmbientSkyColor, &Old::AmbientSkyColor)
        .Color255()
        .Apply(&Self::ApplyGradientSky<2>);
    row("AmbientEquatorColor", 3, &Self::AmbientEquatorColor, &Old::AmbientEquatorColor)
        .Color255()
        .Apply(&Self::ApplyGradientSky<3>);
    row("AmbientGroundColor", 4, &Self::AmbientGroundColor, &Old::AmbientGroundColor)
        .Color255()
        .Apply(&Self::ApplyGradientSky<4>);
    row("AmbientLight", 5, &Self::AmbientLight, &Old::AmbientLight).Color255().Apply(&Self::ApplyAmbientColor<5>);
    row("AmbientSkyColorA", 6, &Self::AmbientSkyColorA, &Old::AmbientSkyColorA)
        .Range(0, 1)
        .Apply(&Self::ApplyAmbientColor<6>);
    row("AmbientEquatorColorA", 7, &Self::AmbientEquatorColorA, &Old::AmbientEquatorColorA)
        .Range(0, 1)
        .Apply(&Self::ApplyAmbientColor<7>);
    row("AmbientGroundColorA", 8, &Self::AmbientGroundColorA, &Old::AmbientGroundColorA)
        .Range(0, 1)
        .Apply(&Self::ApplyAmbientColor<8>);
    row("AmbientLightA", 9, &Self::AmbientLightA, &Old::AmbientLightA).Apply(&Self::ApplyAmbientColor<9>);
    row("SkyMaterial", 10, &Self::SkyMaterial, &Old::SkyMaterial).Apply(&Self::OnSkyMaterial);
    row("ReflectionIntensity", 11, &Self::ReflectionIntensity, &Old::ReflectionIntensity)
        .Range(0, 10)
        .Apply(&Self::ApplyReflection);
}

void QVLightingComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    // The base class must read the value first; before that, LightingMode still holds the old mode
    // and the check would test the wrong one.
    QVComponent::OnDeserialize(reader, key);
    if (key == kLightingModeKey) {
        ReplaceRetiredMode();
    }
}

void QVLightingComponent::ReplaceRetiredMode() {
    if (LightingMode() == LightingComType::Flat || LightingMode() == LightingComType::Skybox) {
        // Set runs the mode's hook where Store would not, so the renderer's mode and the paired
        // colours follow the replacement.
        LightingMode.Set(LightingComType::Trilight);
    }
}

void QVLightingComponent::Awake() {
    // The mode comes first because it may copy one colour over another; OnReset then sends the
    // colours that result.
    OnLightingMode();
    ApplyIntensity();
    OnReset();
    OnSkyMaterial();
    ApplyReflection();
}

void QVLightingComponent::OnReset() {
    ApplyGradientSky<2>();
    ApplyGradientSky<3>();
    ApplyGradientSky<4>();
    ApplyAmbientColor<5>();
    ApplyAmbientColor<6>();
    ApplyAmbientColor<7>();
    ApplyAmbientColor<8>();
    ApplyAmbientColor<9>();
}

void QVLightingComponent::OnLightingMode() {
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    // The mode is cast by number, so LightingComType and render::AmbientMode must keep the same
    // values.
    render::GetEnvironment().ambientMode = static_cast<render::AmbientMode>(LightingMode());
    // The flat colour and the sky colour are two faces of one value; the mode says which of them leads.
    if (LightingMode() == LightingComType::Flat) {
        // In Flat mode the flat colour leads. Store runs no hook, so the renderer gets the copy
        // through the explicit call, which must come after both colour and alpha are stored
        // because it sends them together.
        AmbientSkyColor.Store(AmbientLight());
        AmbientSkyColorA.Store(AmbientLightA());
        ApplyAmbientColor<6>();
    } else if (LightingMode() == LightingComType::Trilight) {
        // In Trilight mode the sky colour leads and the earlier flat colour is lost: a sky of
        // (0.2, 0.4, 0.6) with alpha 0.5 gives AmbientLight the same four numbers.
        AmbientLight.Store(AmbientSkyColor());
        AmbientLightA.Store(AmbientSkyColorA());
        ApplyAmbientColor<9>();
    }
}

void QVLightingComponent::OnSkyMaterial() {
    if (SkyMaterial().empty() || SkyMaterial() == LastSkyMaterial) {
        return;
    }
    GameResourceManager::Instance().LoadQVAsset<render::Material>(
        SkyMaterial(), SkyMaterialLoaded(),
        {.srcObj = &Entity(), .priority = PriorityEnum::Material, .mipmap = true, .linear = false, .isCursor = false});
    // The id is noted when it is asked for, not when the material arrives, so a load that brings
    // nothing is not repeated for the same id.
    LastSkyMaterial = SkyMaterial();
    // No reflection to refresh here: the renderer's reflection follows the sky material.
}

// The function is static, so the returned reference stays valid after the call, and it captures
// nothing, so a late load does not depend on the component that asked for it.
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

template <int Key>
void QVLightingComponent::ApplyGradientSky() const {
    if (CoreFunction::IsServerAppType()) return;
    using enum QVEnvironment::SkyColorType;
    // The key is known at compile time, so each instance contains just one of these writes. The
    // last branch takes every key other than 2 and 3, which in this code means 4.
    if constexpr (Key == 2) {
        QVEnvironment::ChangeGISkyHemiSphereColor(TopColor, ColorOf(AmbientSkyColor(), AmbientSkyColorA()));
    } else if constexpr (Key == 3) {
        QVEnvironment::ChangeGISkyHemiSphereColor(MiddleColor, ColorOf(AmbientEquatorColor(), AmbientEquatorColorA()));
    } else {
        QVEnvironment::ChangeGISkyHemiSphereColor(BottomColor, ColorOf(AmbientGroundColor(), AmbientGroundColorA()));
    }
}

template <int Key>
void QVLightingComponent::ApplyAmbientColor() const {
    if (CoreFunction::IsServerAppType()) return;
    render::Environment& environment = render::GetEnvironment();
    if constexpr (Key == 6) {
        environment.ambientSkyColor = ColorOf(AmbientSkyColor(), AmbientSkyColorA());
    } else if constexpr (Key == 7) {
        environment.ambientEquatorColor = ColorOf(AmbientEquatorColor(), AmbientEquatorColorA());
    } else if constexpr (Key == 8) {
        environment.ambientGroundColor = ColorOf(AmbientGroundColor(), AmbientGroundColorA());
    } else {
        // Keys 5 and 9 both end here, because the flat colour and its alpha form one renderer
        // value.
        environment.ambientLight = ColorOf(AmbientLight(), AmbientLightA());
    }
}

}  // namespace qv
