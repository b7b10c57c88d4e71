#include "engine/ui/world_gui.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/node.h"

namespace qv::ui {

float GetScreenScale(const render::Camera& camera, Vector3 point) {
    const float pixels = camera.PixelRect().height;
    if (pixels <= 0) return 0;
    if (camera.orthographic) return 2 * camera.orthographicSize / pixels;
    const Node& eye = camera.GetNode();
    const float depth = Vector3::Dot(point - eye.Position(), eye.Forward());
    // The degree factor is the one the stored fields of view were made with, so sizes match to the last digit.
    return 2 * depth * std::tan(camera.fieldOfView * 0.5f * 0.017453292f) / pixels;
}

}  // namespace qv::ui
