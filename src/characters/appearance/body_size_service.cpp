/*
 * Turns a body size into factors per axis, by two separate schemes. GetBodySizeScale takes the
 * head scale on all axes or else width, depth and height, while GetOldBodySizeScale works from
 * five sliders that GetScaleByBodySize combines. Parts are told apart by their exact names, and an
 * unknown name gets the general factors. SetBodyPointScale stands apart and changes scene nodes
 * directly.
 */
#include "characters/appearance/body_size_service.h"

#include "characters/avatar/outfit/body_size.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/scene/node.h"

namespace qv::BodySizeService {
namespace {

constexpr std::string_view kArms[] = {"LeftArm", "LeftHand", "LeftPalm", "RightArm", "RightHand", "RightPalm"};
constexpr std::string_view kLegs[] = {"LeftUpperLeg",  "LeftLowerLeg",  "LeftFoot",
                                      "RightUpperLeg", "RightLowerLeg", "RightFoot"};

Vector3 ScaleOf(bool isOnHead, const QVBodySizeComponent& size) {
    return isOnHead ? Vector3::One() * size.HeadScale()
                    : Vector3{size.WidthScale(), size.DepthScale(), size.HeightScale()};
}

}  // namespace

Vector3 GetBodySizeScale(const QVEntity& bodyPart, const QVBodySizeComponent& size) {
    return ScaleOf(bodyPart.Name() == "Head", size);
}

Vector3 GetBodySizeScale(HookHumanoidBodyPart point, const QVBodySizeComponent& size) {
    // The head's points are a run of the enum, both ends included: an enumerator put between them
    // takes the head's scale.
    return ScaleOf(point >= HookHumanoidBodyPart::HeadPoint && point <= HookHumanoidBodyPart::EarringPoint, size);
}

ScaleInfo GetScaleByBodySize(const QVBodySizeComponent& size) {
    // Body 1.2, Fat 1.1 and Chest 0.9 give (1.32, 1.32, 1.08); with Arm 1.5, an arm's height
    // factor becomes 1.62.
    return {Vector3{size.Fat(), size.Fat(), size.Chest()} * size.Body(), {1, 1, size.Arm()}, {1, 1, size.Leg()}};
}

Vector3 GetOldBodySizeScale(const QVEntity& bodyPart, const QVBodySizeComponent& size) {
    const std::array sliders{size.Body(), size.Chest(), size.Leg(), size.Arm(), size.Fat()};
    if (std::ranges::all_of(sliders, [](float value) { return Approximately(value, 1.0f); })) return Vector3::One();

    const ScaleInfo scales = GetScaleByBodySize(size);
    const std::string_view name = bodyPart.Name();
    if (std::ranges::count(kArms, name)) return Vector3::Scale(scales.basicScale, scales.armScale);
    if (std::ranges::count(kLegs, name)) return Vector3::Scale(scales.basicScale, scales.legScale);
    return scales.basicScale;
}

void SetBodyPointScale(const QVSceneInfo& bodyPart, float factor) {
    const Node* slot = bodyPart.GetGameObject() ? bodyPart.GetGameObject()->Parent() : nullptr;
    if (!slot) return;
    for (Node* child : slot->Children()) {
        // Multiplies the current scale, so calls compound: a factor of 2 given twice makes 4.
        if (child->Name().ends_with("Point")) child->SetLocalScale(child->LocalScale() * factor);
    }
}

}  // namespace qv::BodySizeService
