/*
 * Draws a joint as a hanging line. ApplyStyle sets width and colour on the line that OnCreate
 * added, and Stretch computes the curve anew from the two ends and the rope's length.
 */
#include "world/joints/visuals/rope_behaviour.h"

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/visuals/catenary.h"
#include "world/materials/colors.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// From the thickness to the width of the line.
constexpr float THIC_MUL = 0.1f;
constexpr int32_t kSegmentsPerMetre = 3;

}  // namespace

RopeBehaviour::RopeBehaviour(const QVRopeJointComponent& joint) : JointVisual(joint) {}

void RopeBehaviour::OnCreate() {
    auto& line = GetNode().AddComponent<render::LineRenderer>();
    line.textureMode = render::LineTextureMode::Tile;
    line.SetMaterial(MaterialService::GetStandardMaterial({.materialResName = "shengzi"}, nullptr));
}

void RopeBehaviour::ApplyStyle() {
    // Needs the line from OnCreate, so the first Restyle has to come after it.
    auto& line = *GetNode().GetComponent<render::LineRenderer>();
    line.widthMultiplier = Joint().Thickness() * THIC_MUL;
    line.GetMaterial()->SetColor(render::kBaseColor, ColorOf(Joint().Color()));
}

void RopeBehaviour::Stretch(Vector3 start, Vector3 end) {
    // The bound on the length also bounds the number of points: a length of 2.5 gives 9 segments,
    // so 10 points when it hangs in a curve, and kMaxLength gives 30000 segments.
    const float length = Clamp(static_cast<const QVRopeJointComponent&>(Joint()).Length(), 0.0f, kMaxLength);
    GetNode().SetPosition((start + end) / 2);
    GetNode().GetComponent<render::LineRenderer>()->points =
        Catenary::GetCurvePoints(start, end, length, CeilToInt(length) * kSegmentsPerMetre);
}

}  // namespace qv
