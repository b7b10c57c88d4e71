#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

namespace render {
class LineRenderer;
}

/// Draws the line of its node straight from one marker to another every frame: for copies of ropes, which no joint
/// drives.
class RopeRenderHelper final : public Behaviour {
public:
    Handle<Node> startObj;  ///< Where the line starts; without both markers the line is left as it is.
    Handle<Node> endObj;    ///< Where it ends.

private:
    void Start() override;
    void Update() override;

    Handle<render::LineRenderer> lineRenderer_;
};

}  // namespace qv
