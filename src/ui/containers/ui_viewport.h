#pragma once

#include <vector>

#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/color_rgba_component.h"
#include "world/rendering/camera/render_texture.h"
#include "world/settings/camera_entity.h"

namespace qv {

namespace ui {
class ViewportPicture;
}

/// A panel that shows the parts placed below it, as a chosen camera sees them, in place of its picture.
class QVUiViewPort : public QVUiPanel, public IRenderTexHandle, public IColorChangedListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiViewPort", QVUiViewPortIndex); }
    /// `TargetCamera`: the camera entity that the parts are seen from; -1 none.
    QVRenderTextureComponent Texture{*this};
    /// What the picture is cleared to.
    QVColorRGBAComponent ViewColor{*this};

    void Awake() override;
    void Asleep() override;
    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;

    void ModifyMaterial(CameraEntity& camera) override;
    void RevertMaterial(CameraEntity* camera) override;
    /// The picture is cleared to the new colour from the next drawing on.
    void OnColorChanged(Color color) override;

    /// The picture that the camera draws into; made at the first binding and kept until the viewport goes.
    const render::TexturePtr& Picture() const { return picture_; }
    /// The engine side while awake, or null.
    ui::ViewportPicture* Engine() const { return engine_.Get(); }
    /// How many parts it shows.
    size_t Collected() const { return records_.size(); }

private:
    struct Record {
        Handle<QVEntity> entity;
        int oldLayer = 0;
    };
    /// Hands the collected parts' meshes and materials, as they are now, to the engine.
    void Refresh();

    std::vector<Record> records_;
    render::TexturePtr picture_;
    Handle<ui::ViewportPicture> engine_;
    Handle<render::Camera> boundTo_;
    /// The refresh among the per-frame actions of its world, while awake.
    Subscription refreshing_;
};

}  // namespace qv
