/*
 * Each frame the positions and rotations of two nodes are turned into four Bezier controls, and
 * the sampled curve goes to a line renderer. The start pass has to run first: without an end node,
 * the end pass copies the tangent that the start has just written. With both nodes present the
 * points are built twice a frame, and the second build stands.
 */
#include "engine/effects/line_render_helper.h"

#include <random>

#include "engine/render/line_renderer.h"
#include "engine/scene/node.h"

namespace qv::effects {
namespace {

/// Keeps an end that stands on the start from folding the line into a single point.
constexpr float kOffsetStep = 0.0001f;

}  // namespace

void LineRenderHelper::Start() {
    if (auto* line = GetNode().GetComponent<render::LineRenderer>()) {
        lineRenderer_ = *line;
    }
    // One generator serves all helpers, so each offset depends on the order in which they start.
    static std::minstd_rand draws;
    std::uniform_int_distribution<int> digit(0, 9);
    validRandom_ =
        Vector3(static_cast<float>(digit(draws)), static_cast<float>(digit(draws)), static_cast<float>(digit(draws))) *
        kOffsetStep;
}

void LineRenderHelper::Update() {
    OnStartPoint();
    OnEndPoint();
}

void LineRenderHelper::OnStartPoint() {
    if (!startObj) {
        return;
    }
    controls_[0] = startObj->Position();
    controls_[1] = controls_[0] + startObj->Rotation() * Vector3::Right() * startPointCurvature;
    OnRefreshLineRenderer();
}

void LineRenderHelper::OnEndPoint() {
    if (!endObj) {
        controls_[2] = controls_[3] = controls_[1];
        return;
    }
    controls_[3] = endObj->Position() + validRandom_;
    // The offset goes on both end controls, so the end tangent keeps its length and direction.
    controls_[2] = endObj->Position() + endObj->Rotation() * Vector3::Left() * endPointCurvature + validRandom_;
    OnRefreshLineRenderer();
}

void LineRenderHelper::OnRefreshLineRenderer() {
    if (lineRenderer_) {
        lineRenderer_->points = BezierPoints(controls_, curvatureVertices);
        lineRenderer_->worldSpace = true;
    }
}

}  // namespace qv::effects
