#include "core/runtime/global_define.h"

#include <algorithm>

namespace qv::GlobalDefine {
namespace {

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> group) {
    return std::ranges::find(group, name) != group.end();
}

}  // namespace

bool IsShirtContains(std::string_view bodyPart) {
    return IsOneOf(bodyPart, {"LeftArm", "LeftHand", "RightArm", "RightHand", "LeftPalm", "RightPalm", "LeftShoulder",
                              "RightShoulder", "Chest"});
}

bool IsShirtPantsContains(std::string_view bodyPart) {
    return IsChest(bodyPart) || IsHip(bodyPart);
}

bool IsPantsContains(std::string_view bodyPart) {
    return IsOneOf(bodyPart, {"LeftUpperLeg", "LeftLowerLeg", "RightUpperLeg", "RightLowerLeg", "Hip"});
}

bool IsShoesPantsContains(std::string_view) {
    return false;
}

bool IsShoesContains(std::string_view bodyPart) {
    return IsOneOf(bodyPart, {"LeftFoot", "RightFoot"});
}

bool IsFaceContains(std::string_view bodyPart) {
    return bodyPart == "Head";
}

bool IsChest(std::string_view bodyPart) {
    return bodyPart == "Chest";
}

bool IsHip(std::string_view bodyPart) {
    return bodyPart == "Hip";
}

}  // namespace qv::GlobalDefine
