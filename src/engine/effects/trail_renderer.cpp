/*
 * Records where a node has been and turns that record into a ribbon turned towards the viewer. In
 * LateUpdate, Follow drops expired points and may add one. Path joins the node's current place to
 * those points, and both WorldBounds and Collect start from it, so the box and the ribbon describe
 * the same line.
 */
#include "engine/effects/trail_renderer.h"

#include "engine/render/renderer.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"

namespace qv::effects {

TrailRenderer::TrailRenderer(const render::Renderer& /*renderer*/) {
    castsShadows = false;
}

void TrailRenderer::OnCreate() {
    eachFrame_ = FrameLoop::On(Phase::LateUpdate).Connect([this] {
        // Follow both expires and adds points, so a disabled trail keeps what it has until the
        // first Follow after it is enabled again.
        if (IsActiveAndEnabled()) {
            Follow();
        }
    });
}

void TrailRenderer::CloneOnto(Node& copy) const {
    if (const render::Renderer* renderer = render::Renderer::Current()) {
        auto& clone = copy.AddComponent<TrailRenderer>(*renderer);
        static_cast<render::RibbonLook&>(clone) = *this;
        static_cast<TrailSettings&>(clone) = *this;
        clone.CopyDrawable(*this);
    }
}

void TrailRenderer::Follow() {
    // Points are stored in time order, so the loop can stop at the first live one. With a lifetime
    // of 0.5, a point born at 1.0 goes once the time reaches 1.5.
    const double now = Clock::Time();
    while (!points_.empty() && !(now - points_.front().born < lifetime)) points_.pop_front();
    const Vector3 here = GetNode().Position();
    if (emitting && lifetime > 0 &&
        (points_.empty() || !(Vector3::Distance(points_.back().position, here) < minVertexDistance))) {
        points_.push_back({here, now});
    }
}

std::vector<Vector3> TrailRenderer::Points() const {
    std::vector<Vector3> points;
    for (auto point = points_.rbegin(); point != points_.rend(); ++point) points.push_back(point->position);
    return points;
}

std::vector<Vector3> TrailRenderer::Path() const {
    std::vector<Vector3> path;
    const auto add = [&](Vector3 point) {
        if (point.IsFinite() && (path.empty() || !Approximately(point, path.back()))) {
            path.push_back(point);
        }
    };
    // With no points left the path stays empty, rather than holding the node's place alone.
    if (!points_.empty()) {
        add(GetNode().Position());
    }
    for (const Vector3& point : Points()) add(point);
    return path;
}

Bounds TrailRenderer::WorldBounds() const {
    const render::Geometry path{.positions = Path()};
    if (path.positions.empty()) {
        return {GetNode().Position(), {}};
    }
    float widest = 0;
    for (const CurveKey& key : widthCurve.Keys()) widest = std::max(widest, std::abs(key.value * widthMultiplier));
    Bounds bounds = path.CalculateBounds();
    bounds.Expand(widest);
    return bounds;
}

void TrailRenderer::Collect(const render::View& view, render::DrawList& list) {
    const std::vector<Vector3> path = Path();
    if (path.size() < 2) {
        return;
    }
    ribbon_ = ribbon_ ? ribbon_ : std::make_shared<render::Mesh>();
    ribbon_->SetGeometry(render::MakeRibbon(*this, path, false, [&](Vector3 point) {
        if (alignment == render::LineAlignment::LocalZ) {
            return -GetNode().Forward();
        }
        return view.orthographic ? -view.Forward() : (view.position - point).Normalized();
    }));
    // The path is already in world coordinates, hence the identity matrix.
    list.Add(*ribbon_, materials, Matrix4x4::Identity(), GetNode().Layer(), *this);
}

}  // namespace qv::effects
