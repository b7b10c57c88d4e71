#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/asset.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_mesh.h"

namespace qv::ui {

class Canvas;
class RectTransform;

/// Something that a canvas draws inside a rect transform: the base of images and texts.
///
/// A graphic builds its quads in its own space when it is marked dirty or its rectangle changed, and keeps them; the
/// canvas only places and batches them. It is a ray target unless that is switched off.
class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    /// sRGB with straight alpha.
    void SetColor(Color color);
    /// A colour that the colour is multiplied by, for the states of a selectable; white by default.
    const Color& Tint() const { return tint_; }
    void SetTint(Color tint);
    /// An alpha from 0 to 1 that fades ride on, 1 by default.
    float FadeAlpha() const { return fadeAlpha_; }
    void SetFadeAlpha(float alpha);
    /// The colour that it is drawn in: its colour times its tint, its alpha times the fade alpha.
    Color DrawnColor() const {
        Color drawn = color_ * tint_;
        drawn.a *= fadeAlpha_;
        return drawn;
    }
    /// Whether pointer rays stop at it. Off, they pass on to what lies below.
    bool IsRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    /// Null for the interface's default material.
    const render::MaterialPtr& GetMaterial() const { return material_; }
    void SetMaterial(render::MaterialPtr material);

    /// Its node's rect transform, added when missing.
    RectTransform& Rect() const;
    /// The quads in its own space, built again if anything changed.
    const UiMesh& Mesh();
    /// The box around the quads of the last build, in its own space.
    const qv::Rect& MeshBounds() const { return meshBounds_; }
    /// Builds the quads again before the next drawing.
    void SetDirty();
    bool IsDirty() const;

    /// Whether a point in its own space hits it. The rectangle by default.
    virtual bool Hits(Vector2 localPoint) const;

protected:
    Graphic() = default;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Copies the colour, the material and the ray flag.
    void CopyGraphic(const Graphic& original);

    /// Fills `mesh`, which starts empty.
    virtual void Populate(UiMesh& mesh) = 0;
    /// Whether the quads went out of date for a reason of the graphic's own, such as a grown glyph atlas.
    virtual bool IsStale() const { return false; }

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    float fadeAlpha_ = 1;
    render::MaterialPtr material_;
    UiMesh mesh_;
    qv::Rect meshBounds_;
    mutable Handle<RectTransform> rect_;
    uint64_t builtRevision_ = 0;
    bool dirty_ = true;
    bool raycastTarget_ = true;
};

}  // namespace qv::ui
