#pragma once

#include <functional>

#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/render/drawable.h"
#include "engine/render/mesh.h"

namespace qv::render {

enum class LineAlignment {
    View,   ///< The ribbon turns to each camera.
    LocalZ  ///< It lies across the node's z axis.
};

enum class LineTextureMode {
    Stretch,          ///< Once over the whole line.
    Tile,             ///< Once for each unit of length.
    RepeatPerSegment  ///< Once between each two points.
};

/// How a ribbon looks along its path. Width and colour run from 0 at its start to 1 at its end; u runs along it and v
/// across.
struct RibbonLook {
    Curve widthCurve = Curve::Constant(0, 1, 1);
    float widthMultiplier = 1;
    Gradient colors;
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;
};

/// The shape of a ribbon.
struct Line : RibbonLook {
    std::vector<Vector3> points;
    bool worldSpace = true;  ///< Otherwise the points are in the node's space.
    bool loop = false;
};

/// A ribbon along two or more world points without repeats; closed when the last repeats the first. `facing(point)`
/// gives the direction in which the ribbon's front is to face there.
Geometry MakeRibbon(const RibbonLook& look, std::span<const Vector3> path, bool closed,
                    const std::function<Vector3(Vector3)>& facing);

/// Draws a ribbon through a list of points.
class LineRenderer : public Drawable, public Line {
public:
    void SetWidth(float start, float end) { widthCurve = Curve::Linear(0, start, 1, end); }

    Bounds WorldBounds() const override;
    void Collect(const View& view, DrawList& list) override;

private:
    void CloneOnto(Node& copy) const override;
    /// The finite points in world space, without repeats, and closed if the line is a loop.
    std::vector<Vector3> WorldPoints() const;

    MeshPtr ribbon_;
};

}  // namespace qv::render
