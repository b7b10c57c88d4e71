#pragma once

#include "engine/math/vector3.h"

namespace qv::render {
class Camera;
}

namespace qv::ui {

/// World units that one screen pixel of `camera` covers at `point`: twice the half height of the view at the point's
/// depth (or the orthographic size) over the height in pixels. A canvas scaled by it shows one unit as one pixel at
/// any distance. A point level with or behind the camera gives its depth, so 0 or less.
float GetScreenScale(const render::Camera& camera, Vector3 point);

}  // namespace qv::ui
