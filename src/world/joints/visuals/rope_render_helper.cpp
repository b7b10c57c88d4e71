/*
 * Runs a straight line between two objects: Start finds the line renderer, and Update rewrites
 * both points, leaving them alone while the line or an object is missing.
 */
#include "world/joints/visuals/rope_render_helper.h"

#include "engine/render/line_renderer.h"
#include "engine/scene/node.h"

namespace qv {

void RopeRenderHelper::Start() {
    if (auto* line = GetNode().GetComponent<render::LineRenderer>()) {
        lineRenderer_ = *line;
        line->points.resize(2);
    }
}

void RopeRenderHelper::Update() {
    render::LineRenderer* line = lineRenderer_.Get();
    if (!line || !startObj || !endObj) return;
    line->points = {startObj->Position(), endObj->Position()};
}

}  // namespace qv
