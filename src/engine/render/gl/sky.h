#pragma once

#include "engine/render/gl/device.h"
#include "engine/render/gl/uniform_blocks.h"
#include "engine/render/view.h"

namespace qv::render::gl {

/// Linear light that arrives on surfaces facing up, sideways and down.
struct AmbientLight {
    Vector3 up;
    Vector3 side;
    Vector3 down;

    /// From what is seen in those three directions: each surface also catches some of the other two.
    static AmbientLight FromSurroundings(Vector3 above, Vector3 around, Vector3 below);
};

/// The sky behind the scene, and the cubemap and ambient light that are derived from it.
class Sky {
public:
    explicit Sky(Device& device);

    /// Takes the sky to show, which may be none, redraws the cubemap if it has changed, and binds that.
    void Update(const MaterialPtr& material);
    bool Exists() const { return material_ != nullptr; }
    /// Black without a sky.
    const AmbientLight& Light() const { return light_; }

    /// Fills the pixels that nothing opaque has covered.
    void Draw(const View& view, const FrameBlock& frame);

private:
    void DrawFaces(const Matrix4x4& rotationProjection, const FrameBlock& frame);
    void DrawReflection();

    Device& device_;
    MaterialPtr material_;
    std::vector<uint64_t> drawnVersion_{0};
    Object reflection_;
    Object framebuffer_ = MakeFramebuffer();
    AmbientLight light_;
};

}  // namespace qv::render::gl
