#pragma once

#include <string>

#include "core/object_model/component.h"
#include "engine/render/asset.h"

namespace qv {

namespace config {
struct SkyboxMaterialConfig;
}

/// The six-sided sky of a map: a preset of the sky table, or six textures of the author's. The renderer keeps the sky's
/// reflection up to date by itself.
class QVSkyMaterialComponent final : public QVComponent {
public:
    /// Also the keys of the faces.
    enum SkySurfaceType { Front, Back, Left, Right, Up, Down, kFaceCount };
    static constexpr int32_t kCustomSky = 0;

    explicit QVSkyMaterialComponent(QVEntity& entity);
    static void Describe(Schema<QVSkyMaterialComponent>& s);

    /// Asset ids. Once one that differs from the preset's has loaded, the sky is a custom one.
    Property<std::string> FrontTexture{this};
    Property<std::string> BackTexture{this};
    Property<std::string> LeftTexture{this};
    Property<std::string> RightTexture{this};
    Property<std::string> UpTexture{this};
    Property<std::string> DownTexture{this};
    /// A row of the sky table, whose six ids replace those above.
    Property<int32_t> SkyMaterialID{this, 1};

    /// Gives the renderer a fresh copy of the built-in sky, and loads the faces onto it.
    void Awake();
    /// Applies the whole sky again.
    void OnSkyMaterialID();
    void PreLoad();

    /// Whether all six faces have arrived.
    bool CheckAllTextureFinished() const { return loadedFaces_ == (1 << kFaceCount) - 1; }

private:
    const config::SkyboxMaterialConfig* Preset() const;
    void LoadFace(int face);
    void OnFaceLoaded(int face, const render::TexturePtr& texture);
    bool CheckTexture(const config::SkyboxMaterialConfig& preset) const;

    int loadedFaces_ = 0;
    /// Ids were copied from a preset, which does not mark them.
    bool holdsUnmarkedIds_ = false;
};

}  // namespace qv
