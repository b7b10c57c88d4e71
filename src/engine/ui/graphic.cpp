/*
 * Keeps a drawable element's mesh in step with its appearance and its rectangle. The setters mark
 * the graphic and its canvas dirty, and Mesh rebuilds through Populate only when something has
 * changed since the last build. Each graphic is listed in its node's RectTransform from creation
 * to destruction, whether enabled or not.
 */
#include "engine/ui/graphic.h"

#include <cmath>
#include <limits>

#include "engine/math/scalar.h"
#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {

void Graphic::OnCreate() {
    GetNode().GetOrAddComponent<RectTransform>().graphics_.push_back(this);
}

void Graphic::OnEnable() {
    SetDirty();
}

void Graphic::OnDisable() {
    // A node that is being destroyed gets no new components.
    if (RectTransform* rect = RectTransform::Of(GetNode())) {
        rect->MarkCanvasDirty();
    }
}

void Graphic::OnDestroy() {
    if (RectTransform* rect = RectTransform::Of(GetNode())) {
        std::erase(rect->graphics_, this);
        rect->MarkCanvasDirty();
    }
}

// The tint is not copied; the copy keeps its own.
void Graphic::CopyGraphic(const Graphic& original) {
    color_ = original.color_;
    fadeAlpha_ = original.fadeAlpha_;
    material_ = original.material_;
    raycastTarget_ = original.raycastTarget_;
    SetEnabled(original.IsEnabled());
    SetDirty();
}

void Graphic::SetColor(Color color) {
    if (color != color_) {
        color_ = color;
        SetDirty();
    }
}

// An unchanged value costs no rebuild, so a fade may set it every frame.
void Graphic::SetFadeAlpha(float alpha) {
    if (alpha != fadeAlpha_) {
        fadeAlpha_ = alpha;
        SetDirty();
    }
}

void Graphic::SetTint(Color tint) {
    if (tint != tint_) {
        tint_ = tint;
        SetDirty();
    }
}

void Graphic::SetMaterial(render::MaterialPtr material) {
    if (material != material_) {
        material_ = std::move(material);
        SetDirty();
    }
}

// Looks the component up once and keeps a handle; when the handle is empty, it is fetched again or
// added.
RectTransform& Graphic::Rect() const {
    if (RectTransform* rect = rect_.Get()) {
        return *rect;
    }
    RectTransform& rect = GetNode().GetOrAddComponent<RectTransform>();
    rect_ = &rect;
    return rect;
}

void Graphic::SetDirty() {
    dirty_ = true;
    if (RectTransform* rect = RectTransform::Of(GetNode())) {
        rect->MarkCanvasDirty();
    }
}

// The revision catches changes of the rectangle, which do not pass through SetDirty.
bool Graphic::IsDirty() const {
    return dirty_ || builtRevision_ != Rect().Revision() || IsStale();
}

const UiMesh& Graphic::Mesh() {
    if (IsDirty()) {
        mesh_.Clear();
        Populate(mesh_);
        Vector2 low{kInfinity, kInfinity};
        // The box starts inside out, so the first vertex sets both corners, and a mesh without
        // vertices is recognised by low staying above high.
        Vector2 high = -low;
        bool finite = true;
        for (const MeshPiece& piece : mesh_.pieces) {
            for (const UiVertex& vertex : piece.vertices) {
                low = Vector2::Min(low, vertex.position);
                high = Vector2::Max(high, vertex.position);
                // Tracked apart from the box, since comparisons with NaN are false and Min and Max
                // could hide one.
                finite = finite && std::isfinite(vertex.position.x) && std::isfinite(vertex.position.y);
            }
        }
        // Quads at numbers that are not finite give a box that is not either, so that they are left out.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        meshBounds_ =
            !finite ? qv::Rect{nan, nan, nan, nan} : (low.x <= high.x ? qv::Rect::FromMinMax(low, high) : qv::Rect{});
        // Cleared after Populate, so a SetDirty made while building does not cause another
        // rebuild.
        dirty_ = false;
        builtRevision_ = Rect().Revision();
    }
    return mesh_;
}

// Tests the rectangle, edges included, and not the mesh, so transparent parts are hit as well.
bool Graphic::Hits(Vector2 localPoint) const {
    const qv::Rect rect = Rect().GetRect();
    return localPoint.x >= rect.x && localPoint.y >= rect.y && localPoint.x <= rect.Max().x &&
           localPoint.y <= rect.Max().y;
}

}  // namespace qv::ui
