/*
 * Turns a list of points into a ribbon mesh that is rebuilt for the view at each collection.
 * WorldPoints cleans the points and closes a loop, MakeRibbon lays two vertices at each remaining
 * point, and Collect hands the mesh to the draw list already in world space. WorldBounds uses the
 * same cleaned points.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

#include "engine/render/mesh.h"
#include "engine/scene/node.h"

namespace qv::render {

Geometry MakeRibbon(const RibbonLook& line, std::span<const Vector3> path, bool loop,
                    const std::function<Vector3(Vector3)>& facing) {
    std::vector<float> travelled(path.size());
    for (size_t i = 1; i < path.size(); ++i) travelled[i] = travelled[i - 1] + Vector3::Distance(path[i - 1], path[i]);

    Geometry ribbon;
    auto& indices = ribbon.subMeshes.emplace_back();
    // Needs a path that is not empty, or the unsigned subtraction wraps round; Collect returns
    // early below two points.
    const size_t last = path.size() - 1;
    const bool closed = loop && path.front() == path.back();
    for (size_t i = 0; i <= last; ++i) {
        // In a closed path A B C A, `last` is 3: the first point takes C as its predecessor and
        // the last takes B as its successor, so both ends get the same direction and meet. At an
        // open end the point stands in for its missing neighbour and adds no direction.
        const Vector3 before = i > 0 ? path[i - 1] : path[closed ? last - 1 : 0];
        const Vector3 after = i < last ? path[i + 1] : path[closed ? 1 : last];
        const Vector3 along = ((path[i] - before).Normalized() + (after - path[i]).Normalized()).Normalized();
        const Vector3 across = Vector3::Cross(along, facing(path[i])).Normalized();
        // The total is above zero because neighbouring points differ.
        const float share = travelled[i] / travelled[last];
        const float width = line.widthCurve.Evaluate(share) * line.widthMultiplier;
        const float u = line.textureMode == LineTextureMode::Stretch ? share
                        : line.textureMode == LineTextureMode::Tile  ? travelled[i]
                                                                     : static_cast<float>(i);
        for (float v : {0.0f, 1.0f}) {
            ribbon.positions.push_back(path[i] + across * ((v - 0.5f) * width));
            // Tilted outwards, so that a lit ribbon looks round.
            ribbon.normals.push_back((Vector3::Cross(across, along) + across * (2 * v - 1)).Normalized());
            ribbon.tangents.emplace_back(along, -1);
            ribbon.uvs.emplace_back(u, v);
            ribbon.colors.push_back(line.colors.Evaluate(share));
        }
        // Point i owns vertices 2i and 2i + 1, so point 1 gives the triangles 2, 3, 5 and 2, 5, 4.
        // The last point starts no segment.
        if (const auto first = static_cast<uint32_t>(2 * i); i < last) {
            indices.insert(indices.end(), {first, first + 1, first + 3, first, first + 3, first + 2});
        }
    }
    return ribbon;
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    std::vector<Vector3> path;
    for (Vector3 point : points) {
        point = worldSpace ? point : GetNode().TransformPoint(point);
        // Compared with the last point kept, not the last one read. A repeat would make a segment
        // without a direction.
        if (point.IsFinite() && (path.empty() || !Approximately(point, path.back()))) {
            path.push_back(point);
        }
    }
    // Two points are left open, since closing them would only run back over the same segment. A
    // list that already ends where it starts gets no second closing point.
    if (loop && path.size() > 2 && path.front() != path.back()) {
        path.push_back(path.front());
    }
    return path;
}

Bounds LineRenderer::WorldBounds() const {
    const Geometry path{.positions = WorldPoints()};
    if (path.positions.empty()) {
        return {GetNode().Position(), {}};
    }
    float widest = 0;
    // A negative width draws the ribbon turned over, as wide as its size.
    for (const CurveKey& key : widthCurve.Keys()) widest = std::max(widest, std::abs(key.value * widthMultiplier));
    Bounds bounds = path.CalculateBounds();
    bounds.Expand(widest);
    return bounds;
}

void LineRenderer::Collect(const View& view, DrawList& list) {
    const std::vector<Vector3> path = WorldPoints();
    if (path.size() < 2) {
        return;
    }
    ribbon_ = ribbon_ ? ribbon_ : std::make_shared<Mesh>();
    ribbon_->SetGeometry(MakeRibbon(*this, path, loop, [&](Vector3 point) {
        if (alignment == LineAlignment::LocalZ) {
            return -GetNode().Forward();
        }
        // An orthographic view looks along one direction everywhere; in perspective the direction
        // to the viewer differs from point to point.
        return view.orthographic ? -view.Forward() : (view.position - point).Normalized();
    }));
    list.Add(*ribbon_, materials, Matrix4x4::Identity(), GetNode().Layer(), *this);
}

void LineRenderer::CloneOnto(Node& copy) const {
    auto& clone = copy.AddComponent<LineRenderer>();
    // Copies only the line's description; the clone makes its own mesh when it first has a path to
    // draw.
    static_cast<Line&>(clone) = *this;
    clone.CopyDrawable(*this);
}

}  // namespace qv::render
