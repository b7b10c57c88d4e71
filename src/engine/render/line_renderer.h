#pragma once

#include "engine/math/curve.h"
#include "engine/math/gradient.h"
#include "engine/render/drawable.h"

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

/// The shape of a ribbon. Width and colour run from 0 at its start to 1 at its end; u runs along it and v across.
struct Line {
    std::vector<Vector3> points;
    bool worldSpace = true;  ///< Otherwise the points are in the node's space.
    bool loop = false;
    Curve widthCurve = Curve::Constant(0, 1, 1);
    float widthMultiplier = 1;
    Gradient colors;
    LineAlignment alignment = LineAlignment::View;
    LineTextureMode textureMode = LineTextureMode::Stretch;
};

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
