#pragma once

#include "engine/effects/bezier_line.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv::render {
class LineRenderer;
}

namespace qv::effects {

/// Keeps the line renderer of its node drawn as a Bezier curve from one node to another, bent at each end, every
/// frame: for copies of lines that have no scene object to drive them.
class LineRenderHelper final : public Behaviour {
public:
    Handle<Node> startObj;  ///< Where the line starts, leaving along its +x; none keeps the start where it was.
    Handle<Node> endObj;    ///< Where it ends, arriving along its -x; none folds the end onto the start's tangent.
    float startPointCurvature = 0;  ///< The length of the tangent at the start, as is the next at the end.
    float endPointCurvature = 0;
    int32_t curvatureVertices = 4;  ///< Points asked for; CurvePointCount decides how many are drawn.

    /// The controls, in the world.
    const BezierControls& Controls() const { return controls_; }
    /// The small offset of the end, drawn when the helper starts: up to 0.0009 on each axis.
    Vector3 EndOffset() const { return validRandom_; }

    /// Takes the start's place and tangent, and draws.
    void OnStartPoint();
    /// Takes the end's, and draws; without an end, folds the end onto the start's tangent and does not draw.
    void OnEndPoint();
    /// Draws the curve with the line renderer, if the node has one.
    void OnRefreshLineRenderer();
    /// The point of the curve at `t` from 0 to 1.
    Vector3 GetBSR(float t) const { return BezierPoint(controls_, t); }

private:
    void Start() override;
    void Update() override;

    Handle<render::LineRenderer> lineRenderer_;
    BezierControls controls_{};
    Vector3 validRandom_{-kInfinity, -kInfinity, -kInfinity};
};

}  // namespace qv::effects
