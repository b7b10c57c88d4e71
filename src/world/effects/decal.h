#pragma once

#include "core/object_model/component.h"
#include "core/object_model/deferred_component.h"
#include "core/object_model/entity.h"
#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/enums/part_enums.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "resources/store/asset_counters.h"
#include "world/materials/texture_component.h"
#include "world/rendering/camera/obstacle_fader.h"
#include "world/rendering/camera/render_texture.h"

namespace qv::effects {
class Decal;
}

namespace qv {

class QVScenePrimitive;

/// An image on one side of the parent part, drawn on a copy of that side's triangles slightly off the surface.
class QVDecalComponent final : public QVComponent {
public:
    explicit QVDecalComponent(QVEntity& entity);
    static void Describe(Schema<QVDecalComponent>& s);

    /// Red, green and blue from 0 to 1.
    Property<Vector3> Color{this, Vector3::One()};
    Property<SurfaceType> Surface{this, SurfaceType::Top};
    /// The opacity, from 0 to 1.
    Property<float> Transparency{this, 1.0f};
    /// A change puts the tiling and the offset back.
    Property<qv::ImageType> ImageType{this};
    Property<Vector2> Tiling{this, Vector2::One()};
    /// Each axis from 0 to 1.
    Property<Vector2> Offset{this};

    /// Builds the face on the parent part, unless on the room server.
    void Awake();
    /// Forgets the face.
    void Asleep();
    /// The part's faces have changed: builds the face again.
    void OnDecalSurfaceMeshChanged(QVScenePrimitive* part);
    /// Shows the face only while its world is the one shown.
    void OnQVEntitySceneChanged();

    /// The face as drawn, or null.
    effects::Decal* GetDecalMeshRender() const { return face_.Get(); }

private:
    void SetTransparency(float value);
    void SetImageType(qv::ImageType value);
    void SetOffset(Vector2 value);
    /// Updates the material and builds the face.
    void SetMaterialGoTree();
    bool CreateDecalMeshNew(QVScenePrimitive* part);
    void FreshDecalWrapMode(bool isCube);
    void SetDecalHeigth();
    render::TexturePtr LoadedTexture() const;

    render::MaterialPtr material_;
    Handle<Node> faceNode_;
    Handle<effects::Decal> face_;
};

/// An image laid on a side of its parent part.
class QVDecal final : public QVEntity,
                      public QVTextureComponentListener,
                      public QVPreLoadAssetListener,
                      public QVFadesWithPart,
                      public QVPictureSurface {
public:
    static void Describe(ClassSchema& s) { s.Class("Decal", QVDecalIndex); }

    QVDecalComponent Decal{*this};
    /// Made on first use: the room server, which loads no texture, leaves it alone unless a texture is set.
    DeferredComponent<QVTextureComponent> Texture{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnTextureLoaded(const render::TexturePtr& texture) override;
    QVTextureComponent& GetTexture() override { return *Texture; }
    void PreLoad() override;
    void FadeWithPart(float factor) override;
    void UnfadeWithPart(float factor) override;
    render::Drawable* PictureDrawable() override;

private:
    void AfterParentChange(QVEntity* parent, QVEntity* oldParent) override;

    /// What the transparency was before its part last faded it, for a fade by 0, which no division undoes.
    float transparencyBeforeFade_ = 1;
};

}  // namespace qv
