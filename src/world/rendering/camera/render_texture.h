#pragma once

#include <functional>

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

/// How a widget shows a camera's picture in place of its own, which the interface's widgets answer.
struct RenderTextureHooks {
    /// Shows the picture on the widget, keeping its own to come back; false for an entity that has no picture.
    std::function<bool(QVEntity& widget, const render::TexturePtr& picture)> showPicture =
        [](QVEntity&, const render::TexturePtr&) { return false; };
    /// Brings the widget's own picture back.
    std::function<void(QVEntity& widget)> revertPicture = [](QVEntity&) {};

    static RenderTextureHooks& Get();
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
    /// Shows the picture on a widget until `Revert`; false for an entity that is none.
    bool ShowOnWidget(QVEntity& target, const render::TexturePtr& picture);
    void Revert();

private:
    void SetTargetCamera(int32_t guid);

    Handle<render::Drawable> modified_;
    Handle<QVEntity> widget_;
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
    /// The camera's picture, while bound.
    render::TexturePtr picture_;
};

}  // namespace qv
