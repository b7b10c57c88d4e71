/*
 * Finds the main camera and converts points between world, viewport and screen, always by way of
 * the viewport. The world side uses the node's position and rotation with SizeAt; the screen side
 * only shifts and scales by PixelRect. The rays are built from the same parts.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace qv::render {

Camera* Camera::Main() {
    const auto found =
        std::ranges::find_if(Active(), [](const Camera* camera) { return camera->GetNode().Tag() == kMainTag; });
    return found == Active().end() ? nullptr : *found;
}

View Camera::GetView() const {
    return {*this, GetNode().Position(), GetNode().Rotation()};
}

Vector2 Camera::SizeAt(float distance) const {
    // With a half height of 0.5 and an aspect of 2, distance 10 gives 20 by 10 in perspective,
    // while an orthographic view stays 2 by 1.
    return Vector2{Aspect(), 1} * (2 * HalfHeight() * (orthographic ? 1 : distance));
}

Vector3 Camera::WorldToViewportPoint(Vector3 point) const {
    const Vector3 local = GetNode().InverseTransformDirection(point - GetNode().Position());
    const Vector2 size = SizeAt(local.z);
    // Behind a perspective camera the size is negative, which mirrors x and y, so callers have to
    // look at z too.
    return size.y == 0 ? Vector3{} : Vector3{local.x / size.x + 0.5f, local.y / size.y + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 point) const {
    return ViewportToScreenPoint(WorldToViewportPoint(point));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 point) const {
    const Vector2 size = SizeAt(point.z);
    return GetNode().Position() +
           GetNode().TransformDirection({(point.x - 0.5f) * size.x, (point.y - 0.5f) * size.y, point.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 point) const {
    const Rect pixels = PixelRect();
    // The lower limit of one pixel keeps an empty rectangle from dividing by zero.
    return {(point.x - pixels.x) / std::max(pixels.width, 1.0f), (point.y - pixels.y) / std::max(pixels.height, 1.0f),
            point.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 point) const {
    const Rect pixels = PixelRect();
    return {pixels.x + point.x * pixels.width, pixels.y + point.y * pixels.height, point.z};
}

Ray Camera::ViewportPointToRay(Vector2 point) const {
    // A zero size leaves only the z of the direction, so orthographic rays are parallel and differ
    // just in their start.
    const Vector2 size = orthographic ? Vector2{} : SizeAt(1);
    return {ViewportToWorldPoint({point.x, point.y, nearClip}),
            GetNode().TransformDirection({(point.x - 0.5f) * size.x, (point.y - 0.5f) * size.y, 1}).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 point) const {
    const Vector3 share = ScreenToViewportPoint({point.x, point.y, 0});
    return ViewportPointToRay({share.x, share.y});
}

void Camera::CloneOnto(Node& copy) const {
    copy.AddComponent<Camera>(static_cast<const CameraSettings&>(*this)).SetEnabled(IsEnabled());
}

}  // namespace qv::render
