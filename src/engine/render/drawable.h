#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/listed_component.h"

namespace qv::render {

/// Something that cameras see, on its node's layer. Derive from it to draw geometry of another kind.
class Drawable : public ListedComponent<Drawable>, public DrawOptions {
public:
    /// One for each sub-mesh; the last also serves any beyond. Nothing is drawn without one.
    std::vector<MaterialPtr> materials;

    /// The first material, which others may share, or none.
    MaterialPtr GetMaterial() const { return materials.empty() ? nullptr : materials.front(); }
    /// Makes it the only one.
    void SetMaterial(MaterialPtr material) { materials = {std::move(material)}; }

    /// Around what it draws; empty at the node when that is nothing.
    virtual Bounds WorldBounds() const = 0;

    /// Adds what this view is to draw. Called once for each camera that shows the layer; must not change the scene.
    virtual void Collect(const View& view, DrawList& list) = 0;

protected:
    /// For CloneOnto: takes over the materials, the options and the enabled flag.
    void CopyDrawable(const Drawable& original) {
        static_cast<DrawOptions&>(*this) = original;
        materials = original.materials;
        SetEnabled(original.IsEnabled());
    }
};

}  // namespace qv::render
