#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/helpers/geometry/oobb.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace qv {

/// A debugging aid for the editor's view: a mesh's vertex normals in green, and its fitted box in yellow.
class DrawNormal : public Component {
public:
    struct Line {
        Vector3 from, to;
        Color color;
    };

    bool showNormal = true;
    bool showOBB = false;

    /// The node's own, added if it has none.
    static DrawNormal& Attach(Node& node);

    /// The lines in world space, given the mesh that the node draws. The box is fitted once and then kept.
    /// Nothing draws them yet: the scene view has no pass for debugging lines, and no editor tool attaches this.
    std::vector<Line> Lines(std::span<const Vector3> vertices, std::span<const Vector3> normals);

private:
    std::optional<oobb> box_;
};

}  // namespace qv
