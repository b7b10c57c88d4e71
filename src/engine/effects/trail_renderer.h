#pragma once

#include <deque>

#include "engine/render/line_renderer.h"
#include "engine/scene/signal.h"

namespace qv::render {
class Renderer;
}

namespace qv::effects {

/// The settings of a trail besides its look.
struct TrailSettings {
    bool emitting = true;         ///< Otherwise no points are added, and those that are there run out.
    float lifetime = 0.5f;        ///< Seconds that each point lives.
    float minVertexDistance = 1;  ///< How far the node moves before the next point.
};

/// A fading ribbon behind its node: the node leaves a point wherever it has moved far enough, and each point lasts
/// its lifetime. The ribbon runs from the node (0) to the oldest point (1). It exists only where something is drawn,
/// which is why it is made with the renderer.
class TrailRenderer final : public render::Drawable, public render::RibbonLook, public TrailSettings {
public:
    explicit TrailRenderer(const render::Renderer& renderer);

    /// Forgets every point, for a node that is used again.
    void Clear() { points_.clear(); }
    /// The points in the world, newest first, without the node's own place.
    std::vector<Vector3> Points() const;

    Bounds WorldBounds() const override;
    void Collect(const render::View& view, render::DrawList& list) override;

private:
    struct Point {
        Vector3 position;
        double born;
    };

    void OnCreate() override;
    void CloneOnto(Node& copy) const override;
    void Follow();
    /// The node's place, then the points, without repeats.
    std::vector<Vector3> Path() const;

    std::deque<Point> points_;  ///< Oldest first.
    Subscription eachFrame_;
    render::MeshPtr ribbon_;
};

}  // namespace qv::effects
