#pragma once

#include <vector>

#include "engine/render/mesh.h"

namespace qv::assets {

/// Collects faces into geometry with normals, tangents and texture coordinates.
class MeshBuilder {
public:
    /// A point of an outline that is turned about the y axis; x is the distance from the axis.
    struct OutlinePoint {
        Vector2 position;
        Vector2 normal;
    };

    /// A flat convex face, clockwise as seen from outside. The texture is laid on as if it filled the side of
    /// the unit cube that the face turns to.
    void AddFace(const std::vector<Vector3>& corners);
    /// Joins two faces of equally many corners, of which `front` is clockwise as seen from outside.
    void AddPrism(const std::vector<Vector3>& front, Vector3 toBack);
    void AddBox(Vector3 min, Vector3 max);

    /// A smooth surface; an outline that rises has its outside away from the axis. The texture goes round once, and
    /// once along the outline.
    void AddLathe(const std::vector<OutlinePoint>& outline, uint32_t segments);
    /// A flat round face that closes a lathe of as many segments.
    void AddDisc(float radius, float y, bool facesUp, uint32_t segments);

    render::Geometry Finish();

private:
    uint32_t AddVertex(Vector3 position, Vector3 normal, Vector2 uv);

    render::Geometry geometry_;
    std::vector<uint32_t> indices_;
};

/// The point that lies `step` of `steps` round the unit circle. The four on the axes, and the last, are exact.
Vector2 OnCircle(int step, int steps);

}  // namespace qv::assets
