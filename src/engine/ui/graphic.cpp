#include "engine/ui/graphic.h"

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

void Graphic::CopyGraphic(const Graphic& original) {
    color_ = original.color_;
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

bool Graphic::IsDirty() const {
    return dirty_ || builtRevision_ != Rect().Revision() || IsStale();
}

const UiMesh& Graphic::Mesh() {
    if (IsDirty()) {
        mesh_.Clear();
        Populate(mesh_);
        dirty_ = false;
        builtRevision_ = Rect().Revision();
    }
    return mesh_;
}

bool Graphic::Hits(Vector2 localPoint) const {
    const qv::Rect rect = Rect().GetRect();
    return localPoint.x >= rect.x && localPoint.y >= rect.y && localPoint.x <= rect.Max().x &&
           localPoint.y <= rect.Max().y;
}

}  // namespace qv::ui
