/*
 * Turns a camera's settings into pixel rectangles, matrices and visibility tests. Settings out of
 * range are not rejected but clamped where they are used. The projection builds on HalfHeight,
 * Aspect and ClipRange, and a Frustum takes its planes from the resulting view-projection matrix,
 * relying on its reversed depth.
 */
#include "engine/render/view.h"

#include <algorithm>

#include "engine/render/settings.h"
#include "engine/render/texture.h"

namespace qv::render {
namespace {

constexpr float kMaxFieldOfView = 179;
constexpr float kSmallest = 1e-3f;

/// Also replaces NaN.
float AtLeast(float value, float least) {
    return value > least ? value : least;
}

}  // namespace

Vector2Int CameraSettings::TargetSize() const {
    return target ? target->Size() : ScreenSize();
}

Rect CameraSettings::PixelRect() const {
    const Vector2Int size = TargetSize();
    const auto toPixels = [&](Vector2 share) {
        // Rounds the edges, not the size, so viewports that meet at the same share also meet in
        // pixels.
        return Vector2(RoundToInt(Clamp01(share.x) * size.x), RoundToInt(Clamp01(share.y) * size.y));
    };
    return Rect::FromMinMax(toPixels(viewport.Min()), toPixels(viewport.Max()));
}

float CameraSettings::Aspect() const {
    const Rect pixels = PixelRect();
    return AtLeast(pixels.width, 1) / AtLeast(pixels.height, 1);
}

float CameraSettings::HalfHeight() const {
    return AtLeast(
        orthographic ? orthographicSize : std::tan(Clamp(fieldOfView, 0.0f, kMaxFieldOfView) * kDegToRad / 2),
        kSmallest);
}

Vector2 View::ClipRange() const {
    const float near = orthographic ? nearClip : AtLeast(nearClip, kSmallest);
    return {near, near + AtLeast(farClip - near, kSmallest)};
}

Matrix4x4 View::Projection() const {
    const float near = ClipRange().x;
    const float depth = AtLeast(farClip - near, kSmallest);
    const float far = near + depth;
    Matrix4x4 projection = Matrix4x4::Scale({1 / (HalfHeight() * Aspect()), 1 / HalfHeight(), -1 / depth});
    projection(2, 3) = far / depth;
    if (!orthographic) {
        // Here w becomes the distance z. With near 1 and far 11, z = 1 gives (-0.1 + 1.1) / 1 = 1,
        // and z = 11 gives 0.
        projection.columns[2] = {0, 0, -near / depth, 1};
        projection.columns[3] = {0, 0, near * far / depth, 0};
    }
    return projection;
}

Matrix4x4 View::ViewProjection() const {
    return Projection() * WorldToAxes(position, rotation);
}

bool View::ShowsLayer(int layer, const Bounds& bounds) const {
    if ((cullingMask >> layer & 1) == 0) {
        return false;
    }
    const float limit = layerCullDistances[layer];
    if (limit <= 0) {
        return true;
    }
    if (layerCullSpherical) {
        return (bounds.ClosestPoint(position) - position).SqrMagnitude() <= limit * limit;
    }
    const Vector3 forward = Forward();
    // Compares the depth of the box's nearest corner: a centre 50 ahead with extents reaching 5
    // along the view counts as 45.
    return Vector3::Dot(bounds.center - position, forward) - Vector3::Dot(bounds.extents, Vector3::Abs(forward)) <=
           limit;
}

Matrix4x4 WorldToAxes(Vector3 position, Quaternion rotation) {
    return Matrix4x4::Rotate(rotation.Inverse()) * Matrix4x4::Translate(-position);
}

Frustum::Frustum(const Matrix4x4& viewProjection, bool withNearPlane) {
    const Vector4 x = viewProjection.Row(0);
    const Vector4 y = viewProjection.Row(1);
    const Vector4 z = viewProjection.Row(2);
    const Vector4 w = viewProjection.Row(3);
    // A point is inside while its dot product with each plane is at least 0. Because depth is
    // reversed, z bounds the far side and w - z the near one; without the near plane, z simply
    // stands twice.
    planes_ = {w + x, w - x, w + y, w - y, z, withNearPlane ? w - z : z};
}

bool Frustum::Touches(const Bounds& bounds) const {
    // Tests the corner farthest along each plane's normal; if even that is outside, the whole box
    // is.
    return std::ranges::all_of(planes_, [&](Vector4 plane) {
        return Vector4::Dot(plane, {bounds.center, 1}) + Vector3::Dot(Vector3::Abs(plane.Xyz()), bounds.extents) >= 0;
    });
}

}  // namespace qv::render
