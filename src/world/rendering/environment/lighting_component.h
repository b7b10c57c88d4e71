#pragma once

#include <functional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"

namespace qv {

/// The ambient light of a map.
class QVLightingComponent final : public QVComponent {
public:
    explicit QVLightingComponent(QVEntity& entity);
    static void Describe(Schema<QVLightingComponent>& s);

    Property<float> AmbientIntensity{this, 1.0f};
    Property<Vector3> AmbientSkyColor{this};
    Property<Vector3> AmbientEquatorColor{this, {0.5019608f, 0.5019608f, 0.5019608f}};
    Property<Vector3> AmbientGroundColor{this};
    /// The one colour of the Flat mode.
    Property<Vector3> AmbientLight{this};
    Property<float> AmbientSkyColorA{this, 1.0f};
    Property<float> AmbientEquatorColorA{this, 1.0f};
    Property<float> AmbientGroundColorA{this, 1.0f};
    Property<float> AmbientLightA{this, 1.0f};
    /// The asset id of a material that replaces the sky. Emptying it changes nothing.
    Property<std::string> SkyMaterial{this};
    Property<float> ReflectionIntensity{this, 1.0f};
    /// Flat and Skybox last only until the value is saved or sent: they are read back as Trilight.
    Property<LightingComType> LightingMode{this, LightingComType::Trilight};

    void Awake();
    /// Takes the renderer's shared colours back when this world is shown again.
    void OnReset();

    void OnDeserialize(msgpack::Reader& reader, int key) override;

    /// The sky material id that was last loaded. It is never cleared, so an id loads once per component.
    std::string LastSkyMaterial;

private:
    void OnLightingMode();
    void OnSkyMaterial();
    void ApplyIntensity() const;
    void ApplyReflection() const;
    /// Each colour key reaches only its own face of the gradient sky or its own ambient colour of the renderer.
    template <int Face>
    void ApplyGradientSky() const;
    template <int Key>
    void ApplyAmbientColor() const;
    void ReplaceRetiredMode();
    static const std::function<void(render::MaterialPtr)>& SkyMaterialLoaded();
};

}  // namespace qv
