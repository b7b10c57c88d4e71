#pragma once

#include "core/object_model/placed/scene_info.h"
#include "engine/math/color.h"
#include "engine/render/post_process_volume.h"
#include "engine/scene/handle.h"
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
    /// The post-processing volume on the node: empty until waking adds one, and gone with the node.
    Handle<render::PostProcessVolume> Volume;

    /// Switches the renderer's fog off.
    QVEnvironment();

    void Awake() override;
    /// Starts loading the sky's faces.
    void PreLoad() override { SkyMaterial.PreLoad(); }

    /// Adds the post-processing volume, with the profile of the quality level in force. Without a node that is logged
    /// and nothing changes.
    void LoadEnvironmentProfile();
    /// Uses a built-in post-processing profile in place of the quality level's, until the next waking. Without a node
    /// that is logged and nothing changes.
    void ForceSwitchToEnvironmentProfile(std::string_view envProfile);

    /// Replaces one colour of the gradient that lights the map. Any other type changes nothing.
    static void ChangeGISkyHemiSphereColor(SkyColorType type, Color topColor);

private:
    /// Switches the node on or off, and returns whether this world is the shown one.
    bool FollowShownWorld();
    void QVEntitySceneChanged();
};

}  // namespace qv
