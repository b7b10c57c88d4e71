#pragma once

#include <array>
#include <limits>
#include <memory>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/render/asset.h"

namespace qv::render {

inline constexpr uint32_t kAllLayers = ~0u;

struct HiZPyramid;

/// How the GPU culls the instance batches that a camera draws.
struct InstanceCulling {
    float minDistance = 0;                                  ///< Nearer instances are left out, in units.
    float maxDistance = std::numeric_limits<float>::max();  ///< Farther ones take the far level of detail.
    /// The depth of what the camera drew last, which hides the instances behind it; none to test no occlusion.
    std::shared_ptr<const HiZPyramid> depthPyramid;
};

/// What a camera shows where it draws nothing.
enum class Background {
    Sky,    ///< The background colour when there is no sky.
    Color,  ///< With its alpha, so a target can stay transparent.
    Keep,   ///< Whatever earlier cameras drew.
};

/// Everything about a camera but its place.
/// The renderer that carries the pass of the interface's viewports.
inline constexpr int kViewportRenderer = 2;

struct CameraSettings {
    float fieldOfView = 60;  ///< Vertical, in degrees. Any value may be stored; what is drawn stops at 179.
    bool orthographic = false;
    float orthographicSize = 5;  ///< Half the height of the view.
    float nearClip = 0.3f;
    float farClip = 1000;

    uint32_t cullingMask = kAllLayers;
    std::array<float, 32> layerCullDistances{};  ///< 0 means the far clip.
    bool layerCullSpherical = false;             ///< Measures them from the camera, not along its view.

    Background background = Background::Sky;
    Color backgroundColor{0.19f, 0.3f, 0.47f};
    bool shadows = true;
    bool postProcessing = true;

    TexturePtr target;          ///< One made by Texture::MakeTarget; none for the screen.
    Rect viewport{0, 0, 1, 1};  ///< The share of the target, from its bottom left corner.
    float order = 0;            ///< Cameras of a higher order draw later.
    /// Which of the pipeline's renderers draws it: -1 the default; kViewportRenderer also draws the interface's
    /// viewports that are bound to it, before its own objects.
    int rendererIndex = -1;
    InstanceCulling instanceCulling;

    /// The size of the target or screen, and the viewport in its whole pixels.
    Vector2Int TargetSize() const;
    Rect PixelRect() const;
    /// Width over height of the viewport.
    float Aspect() const;
    /// Half the height of the view: at a distance of one unit, or at any if it is orthographic.
    float HalfHeight() const;
};

/// A camera at a place. It looks along its +z.
struct View : CameraSettings {
    Vector3 position;
    Quaternion rotation;

    Vector3 Forward() const { return rotation * Vector3::Forward(); }
    /// Depth runs from 1 at the near clip to 0 at the far one, which keeps float depths precise far away.
    Matrix4x4 Projection() const;
    /// The near and far clip that the projection uses, kept apart however they are set.
    Vector2 ClipRange() const;
    Matrix4x4 ViewProjection() const;
    /// False if the culling mask or the layer's cull distance hides the box.
    bool ShowsLayer(int layer, const Bounds& bounds) const;
};

/// From the world into the axes of something at that place.
Matrix4x4 WorldToAxes(Vector3 position, Quaternion rotation);

/// The space that a projection shows.
class Frustum {
public:
    /// Without the near plane it also holds what lies before it, such as the casters of a shadow.
    explicit Frustum(const Matrix4x4& viewProjection, bool withNearPlane = true);

    /// May also be true for a box just outside an edge.
    bool Touches(const Bounds& bounds) const;

private:
    std::array<Vector4, 6> planes_;
};

}  // namespace qv::render
