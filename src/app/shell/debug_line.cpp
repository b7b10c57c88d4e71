/*
 * Draws a coloured line on a node of its own, then counts frame time in `Update` until the node
 * destroys itself, and the component with it.
 */
#include "app/shell/debug_line.h"

#include "engine/render/builtin_assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"

namespace qv {
namespace {

constexpr float kWidth = 0.02f;  ///< Metres.

}  // namespace

DebugLine& DebugLine::Draw(Vector3 start, Vector3 end, Color color) {
    Node& node = Node::Create("Debug Line");
    auto& line = node.AddComponent<render::LineRenderer>();
    line.points = {start, end};
    // The same colour at both ends, 0 and 1, keeps the line uniform.
    line.colors.colorKeys = {{color, 0}, {color, 1}};
    line.SetWidth(kWidth, kWidth);
    line.castsShadows = line.receivesShadows = false;
    if (const auto ribbon = render::LoadBuiltinMaterial("ParticleMaterials/TrailMaterials")) {
        // A clone, so that changes to this line's material stay off the built-in one.
        line.SetMaterial(ribbon->Clone());
    }
    return node.AddComponent<DebugLine>();
}

void DebugLine::Update() {
    shown_ += Clock::DeltaTime();
    if (shown_ >= kShownSeconds) GetNode().Destroy();
}

}  // namespace qv
