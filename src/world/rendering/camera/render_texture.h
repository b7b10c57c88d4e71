#pragma once

#include "core/object_model/entity.h"
#include "engine/render/asset.h"
#include "world/settings/camera_entity.h"

namespace qv {

namespace render {
class Drawable;
}

/// An entity that can show a camera's picture in place of its own material, such as a decal.
class QVPictureSurface {
public:
    /// What draws it now, or null.
    virtual render::Drawable* PictureDrawable() = 0;

protected:
    ~QVPictureSurface() = default;
};

/// Binds its entity, an IRenderTexHandle, to a camera, and swaps the material of whatever shows the picture.
class QVRenderTextureComponent final : public QVComponent {
public:
    explicit QVRenderTextureComponent(QVEntity& entity);
    static void Describe(Schema<QVRenderTextureComponent>& s);

    /// The GUID of a camera, or -1.
    Property<int32_t> TargetCamera{this, -1};

    void ActiveRenderTexture();
    void UnactiveRenderTexture();

    /// Draws `target` with the material until `Revert`. Nothing while an earlier target is still modified.
    void Modify(QVEntity* target, render::MaterialPtr material);
    void Revert();

private:
    void SetTargetCamera(int32_t guid);

    Handle<render::Drawable> modified_;
    render::MaterialPtr oldMaterial_;
};

/// Shows what a camera sees on its parent.
class QVRenderTexture final : public QVEntity, public IRenderTexHandle {
public:
    static void Describe(ClassSchema& s) { s.Class("RenderTexture", QVRenderTextureIndex); }
    QVRenderTextureComponent Texture{*this};

    void Awake() override;
    void Asleep() override;
    void AfterParentChange(QVEntity* parent, QVEntity* oldParent) override;

    void ModifyMaterial(CameraEntity& camera) override;
    void RevertMaterial(CameraEntity* camera) override;

private:
    render::MaterialPtr material_;
};

}  // namespace qv
