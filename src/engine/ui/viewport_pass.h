#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/render/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace qv::render {
class Camera;
}

namespace qv::ui {

/// A square picture of chosen meshes, drawn while a camera that it is bound to renders, before that camera's own
/// objects, with that camera's place and projection: what an interface panel shows of 3D objects placed below it.
class ViewportPicture final : public Component {
public:
    /// Pixels along each side of the picture.
    static constexpr int kSize = 512;

    /// One mesh to draw; the node's pose is read at every drawing.
    struct Entry {
        Handle<Node> node;
        render::MeshPtr mesh;
        render::MaterialPtr material;
    };

    /// Made on first use, and kept for as long as the component lives, unless one is given.
    const render::TexturePtr& Texture();
    void SetTexture(render::TexturePtr texture) { texture_ = std::move(texture); }
    /// What the picture is cleared to before the meshes are drawn.
    Color clearColor{0, 0, 0, 1};
    std::vector<Entry> entries;

    /// Draws into the picture while `camera` renders, after those bound to it before. The first binding switches the
    /// camera to the viewport renderer, without shadows.
    void Bind(render::Camera& camera);
    /// The last unbinding from a camera puts its default renderer and shadows back.
    void Unbind(render::Camera& camera);
    /// The pictures bound to a camera that still exist, in the order they were bound.
    static std::vector<ViewportPicture*> FindViewport(const render::Camera& camera);

private:
    void OnDestroy() override;

    render::TexturePtr texture_;
};

}  // namespace qv::ui
