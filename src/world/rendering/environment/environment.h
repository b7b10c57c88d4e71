#pragma once

#include "core/object_model/placed/scene_info.h"
#include "engine/math/color.h"
#include "resources/store/asset_counters.h"
#include "world/rendering/environment/directional_light_component.h"
#include "world/rendering/environment/fog_material_component.h"
#include "world/rendering/environment/lighting_component.h"
#include "world/rendering/environment/sky_material_component.h"

namespace qv {

/// The look of a whole map: fog, ambient light, sky, sun and post-processing. The renderer has one set of these for
/// both worlds, so only the environment of the shown world is switched on.
class QVEnvironment final : public QVSceneInfo, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("Environment", QVEnvironmentIndex); }
    enum class SkyColorType : int32_t { TopColor = 0, MiddleColor = 1, BottomColor = 2 };

    QVFogMaterialComponent FogMaterial{*this};
    QVLightingComponent Lighting{*this};
    QVSkyMaterialComponent SkyMaterial{*this};
    QVDirectionalLightComponent DirectionalLight{*this};

    /// Switches the renderer's fog off.
    QVEnvironment();

    void Awake() override;
    /// Starts loading the sky's faces.
    void PreLoad() override { SkyMaterial.PreLoad(); }

    /// Uses a built-in post-processing profile in place of the quality level's, until the next waking.
    void ForceSwitchToEnvironmentProfile(std::string_view envProfile);

    /// Replaces one colour of the gradient that lights the map. Any other type changes nothing.
    static void ChangeGISkyHemiSphereColor(SkyColorType type, Color color);

private:
    /// Switches the node on or off, and returns whether this world is the shown one.
    bool FollowShownWorld();
    void QVEntitySceneChanged();
};

}  // namespace qv
