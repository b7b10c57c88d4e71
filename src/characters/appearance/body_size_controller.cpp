/*
 * Scales local positions or local scales of named bones and repeats the position part in
 * LateUpdate, since an animation may have rewritten it. An Adjustment remembers what it wrote last
 * and so can tell its own output from a fresh animated position. The height of the center above
 * the foot is measured before and after that pass, and the center moves by the difference.
 */
#include "characters/appearance/body_size_controller.h"

#include "core/helpers/collections.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

Vector3 WithAxes(Vector3 v, EScaleDir axes, float value) {
    using enum EScaleDir;
    // XYZ covers each axis; otherwise the value must be among those listed. XZ with 2 turns (1, 1,
    // 1) into (2, 1, 2).
    const auto among = [&](auto... any) { return axes == XYZ || ((axes == any) || ...); };
    return {among(X, XY, XZ) ? value : v.x, among(Y, XY, YZ) ? value : v.y, among(Z, XZ, YZ) ? value : v.z};
}

}  // namespace

void BodySizeController::Adjustment::Apply() {
    if (!target) return;
    if (axes) return target->SetLocalScale(WithAxes(target->LocalScale(), *axes, scale));
    // A position other than our own comes from the animation.
    if (!Approximately(target->LocalPosition(), written)) unscaled = target->LocalPosition();
    // Made from `unscaled`, not from the current position, so a bone that nothing else moves does
    // not grow frame by frame: 0.5 at scale 1.2 stays 0.6.
    written = unscaled * scale;
    target->SetLocalPosition(written);
}

void BodySizeController::AddAdjustPos(const std::string& key, std::string_view targetName, float scale) {
    ExtendHelper::GetOrCreate(&adjustments_, key)->emplace_back(Adjustment{FindTarget(targetName), scale}).Apply();
}

void BodySizeController::AddAdjustScale(const std::string& key, std::string_view targetName, float scale,
                                        EScaleDir axes) {
    ExtendHelper::GetOrCreate(&adjustments_, key)
        ->emplace_back(Adjustment{FindTarget(targetName), scale, axes})
        .Apply();
}

void BodySizeController::SetAdjustCenter(std::string_view targetName, std::string_view footName) {
    center_ = FindTarget(targetName);
    foot_ = GetNode().FindDescendant(footName);
}

void BodySizeController::DoAdjust(std::string_view key, float scale) {
    std::vector<Adjustment>* ofKey = adjustments_.Find(std::string(key));
    if (!ofKey) return;
    for (Adjustment& adjustment : *ofKey) {
        adjustment.scale = scale;
        adjustment.Apply();
    }
}

void BodySizeController::LateUpdate() {
    if (adjustments_.Empty()) return;
    const float heightBefore = CenterHeight();
    for (auto& [key, ofKey] : adjustments_) {
        for (Adjustment& adjustment : ofKey) {
            // Scales are written when they are added or given a new value, not here.
            if (!adjustment.axes) adjustment.Apply();
        }
    }
    if (center_) center_->SetLocalPosition(center_->LocalPosition() + Vector3::Up() * (CenterHeight() - heightBefore));
}

Node* BodySizeController::FindTarget(std::string_view name) const {
    return name.empty() ? &GetNode() : GetNode().FindDescendant(name);
}

float BodySizeController::CenterHeight() const {
    return center_ && foot_ ? center_->Position().y - foot_->Position().y : 0;
}

}  // namespace qv
