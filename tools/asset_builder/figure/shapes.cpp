#include "asset_builder/figure/shapes.h"

namespace qv::assets::figure {
namespace {

/// Limbs end in balls about their joints, so that no gap opens when they bend.
Lump Sausage(float upperRadius, float lowerRadius, float length) {
    return {.radii = Vector3::One() * upperRadius, .length = length, .taper = lowerRadius / upperRadius};
}

Lump Lock(Vector3 centre, Vector3 radii, Vector3 turn = {}) {
    return {.centre = centre, .radii = radii, .turn = turn, .isHair = true};
}

std::vector<Lump> Hair(Build build) {
    const Lump cap{.centre = {0, 0.235f, -0.028f},
                   .radii = {0.208f, 0.168f, 0.19f},
                   .squareness = 2.25f,
                   .turn = {-22, 0, 0},
                   .isHair = true};
    if (build == Build::Broad) {
        return {cap, Lock({0.045f, 0.325f, 0.125f}, {0.135f, 0.058f, 0.08f}, {20, 12, -14}),
                Lock({-0.11f, 0.305f, 0.11f}, {0.08f, 0.046f, 0.065f}, {15, -25, 38}),
                Lock({-0.02f, 0.385f, 0.06f}, {0.075f, 0.036f, 0.095f}, {-14, -20, 8})};
    }
    return {cap,
            Lock({0.085f, 0.305f, 0.118f}, {0.125f, 0.056f, 0.075f}, {15, 22, -34}),
            Lock({-0.1f, 0.305f, 0.112f}, {0.105f, 0.052f, 0.072f}, {15, -24, 40}),
            Lock({0, 0.15f, -0.07f}, {0.2f, 0.125f, 0.14f}),
            Lock({0.17f, 0.375f, -0.05f}, Vector3::One() * 0.072f),
            Lock({-0.17f, 0.375f, -0.05f}, Vector3::One() * 0.072f)};
}

std::vector<Lump> Head(Build build) {
    std::vector<Lump> lumps = {
        {.centre = {0, 0.19f, 0.005f}, .radii = {0.192f, 0.178f, 0.175f}, .squareness = 2.35f},
        {.centre = {0, 0.04f, -0.005f}, .radii = Vector3::One() * 0.052f, .length = 0.06f},
        {.centre = {0, 0.138f, 0.174f}, .radii = {0.021f, 0.016f, 0.018f}},
        {.centre = {0.192f, 0.155f, 0.01f}, .radii = {0.03f, 0.04f, 0.022f}},
        {.centre = {-0.192f, 0.155f, 0.01f}, .radii = {0.03f, 0.04f, 0.022f}},
    };
    std::ranges::copy(Hair(build), std::back_inserter(lumps));
    return lumps;
}

}  // namespace

std::string_view NameOf(Build build) {
    return build == Build::Broad ? "Broad" : "Slim";
}

std::vector<Lump> LumpsOf(Limb limb, Build build) {
    const float girth = build == Build::Broad ? 1 : 0.9f;
    const auto slimmed = [&](Vector3 radii) { return Vector3{radii.x * girth, radii.y, radii.z * girth}; };
    switch (limb) {
        case Limb::Head: return Head(build);
        case Limb::Chest:
            return {{.centre = {0, 0.21f, 0},
                     .radii = slimmed({0.158f, 0.1f, 0.113f}),
                     .length = 0.165f,
                     .taper = 0.99f,
                     .squareness = 2.7f}};
        // No garment covers the waist, so it stays within the chest and the hip.
        case Limb::Waist: return {{.centre = {0, 0.06f, 0}, .radii = {0.1f, 0.05f, 0.07f}}};
        case Limb::Hip:
            return {{.centre = {0, 0.03f, 0},
                     .radii = {0.146f * girth, 0.07f, 0.103f * girth},
                     .length = 0.045f,
                     .taper = 1.04f,
                     .squareness = 2.5f}};
        case Limb::Shoulder: return {{.centre = {0.08f, 0.004f, 0}, .radii = {0.085f, 0.06f * girth, 0.064f * girth}}};
        case Limb::Arm: return {Sausage(0.06f * girth, 0.05f * girth, kArmLength)};
        case Limb::Forearm: return {Sausage(0.048f * girth, 0.039f * girth, kForearmLength)};
        case Limb::Palm:
            return {{.centre = {0, -0.045f, 0}, .radii = slimmed({0.037f, 0.05f, 0.051f}), .length = 0.015f},
                    {.centre = {-0.012f, -0.025f, 0.03f},
                     .radii = Vector3::One() * 0.02f,
                     .length = 0.034f,
                     .taper = 0.9f,
                     .turn = {-48, 0, -12}}};
        case Limb::Thigh: return {Sausage(0.079f * girth, 0.066f * girth, kThighLength)};
        case Limb::Calf: return {Sausage(0.065f * girth, 0.056f * girth, kCalfLength - 0.025f)};
        case Limb::Foot:
            return {{.centre = {0, -0.035f, 0.036f}, .radii = slimmed({0.066f, 0.05f, 0.112f}), .squareness = 2.5f},
                    {.centre = {0, -0.003f, 0}, .radii = slimmed({0.059f, 0.036f, 0.065f}), .length = 0.04f},
                    {.centre = {0, -0.07f, 0.036f}, .radii = slimmed({0.069f, 0.02f, 0.115f}), .squareness = 2.8f}};
        default: return {};
    }
}

}  // namespace qv::assets::figure
