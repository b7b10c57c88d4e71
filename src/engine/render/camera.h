#pragma once

#include <string_view>

#include "engine/math/ray.h"
#include "engine/render/listed_component.h"
#include "engine/render/view.h"

namespace qv::render {

/// Draws what its node's +z looks at, in every frame while it is active and enabled. The node's scale does not count.
///
/// Screen points are in pixels and viewport points in [0, 1], both from the bottom left. Their z is the distance in
/// front of the camera.
class Camera final : public ListedComponent<Camera>, public CameraSettings {
public:
    static constexpr std::string_view kMainTag = "MainCamera";

    explicit Camera(CameraSettings settings = {}) : CameraSettings(std::move(settings)) {}

    /// The first active and enabled camera whose node has the tag kMainTag, or null.
    static Camera* Main();

    View GetView() const;

    /// The x and y of a point in the camera's own plane are 0.
    Vector3 WorldToViewportPoint(Vector3 point) const;
    Vector3 WorldToScreenPoint(Vector3 point) const;
    Vector3 ViewportToWorldPoint(Vector3 point) const;
    Vector3 ScreenToWorldPoint(Vector3 point) const { return ViewportToWorldPoint(ScreenToViewportPoint(point)); }
    Vector3 ScreenToViewportPoint(Vector3 point) const;
    Vector3 ViewportToScreenPoint(Vector3 point) const;

    /// These start on the near plane.
    Ray ViewportPointToRay(Vector2 point) const;
    Ray ScreenPointToRay(Vector2 point) const;

private:
    void CloneOnto(Node& copy) const override;
    /// The width and height of the view at a distance.
    Vector2 SizeAt(float distance) const;
};

}  // namespace qv::render
