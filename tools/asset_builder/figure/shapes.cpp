/*
 * Describes each body part as a short list of lumps, placed from the part's joint. LumpsOf chooses
 * the list for a limb, and the head's comes from Head, which appends what Hair builds. The build
 * picks the hairstyle and thins most other lumps by a common factor, while limb lengths ignore it,
 * so both builds fit one skeleton.
 */
#include "asset_builder/figure/shapes.h"

namespace qv::assets::figure {
namespace {

/// Limbs end in balls about their joints, so that no gap opens when they bend.
Lump Sausage(float upperRadius, float lowerRadius, float length) {
    // The centre stays at the joint, so the upper ball turns about it. Taper is a ratio, so a
    // girth applied to both radii cancels out: 0.06 and 0.05 give 0.83 in either build.
    return {.radii = Vector3::One() * upperRadius, .length = length, .taper = lowerRadius / upperRadius};
}

// The cap that both builds share comes first, then the lumps of the chosen hairstyle. Every lump
// here must carry `isHair`, since nothing else tells it from the skin once Head has joined the
// lists.
std::vector<Lump> Hair(Build build) {
    std::vector<Lump> hair{{.centre = {0, 0.235f, -0.028f},
                            .radii = {0.208f, 0.168f, 0.19f},
                            .squareness = 2.25f,
                            .turn = {-22, 0, 0},
                            .isHair = true}};
    const auto add = [&](Vector3 centre, Vector3 radii, Vector3 turn = {}) {
        hair.push_back({.centre = centre, .radii = radii, .turn = turn, .isHair = true});
    };
    // The turn is converted for the side along with the centre; with the centre alone, both lumps
    // would lean the same way instead of mirroring each other.
    const auto addPair = [&](Vector3 centre, Vector3 radii, Vector3 turn = {}) {
        for (const Side side : {Side::Left, Side::Right}) add(OnSide(centre, side), radii, TurnOnSide(turn, side));
    };
    // This fringe is three single lumps, so it falls unevenly, whereas the other build's comes
    // from a mirrored pair.
    if (build == Build::Broad) {
        add({0, 0.205f, -0.058f}, {0.198f, 0.172f, 0.166f});                        // Nape.
        addPair({0.172f, 0.245f, 0.055f}, {0.034f, 0.078f, 0.058f}, {0, -15, 12});  // Temples.
        add({0.045f, 0.325f, 0.125f}, {0.135f, 0.058f, 0.08f}, {20, 12, -14});      // Fringe.
        add({-0.11f, 0.305f, 0.11f}, {0.08f, 0.046f, 0.065f}, {15, -25, 38});
        add({0.015f, 0.368f, 0.06f}, {0.12f, 0.05f, 0.1f}, {-4, 10, -4});
    } else {
        add({0, 0.195f, -0.055f}, {0.213f, 0.18f, 0.174f});                          // Nape.
        addPair({0.176f, 0.22f, 0.06f}, {0.035f, 0.098f, 0.05f}, {0, -15, 6});       // Temples.
        addPair({0.085f, 0.305f, 0.118f}, {0.122f, 0.056f, 0.075f}, {15, 22, -34});  // Fringe.
        addPair({0.17f, 0.375f, -0.05f}, Vector3::One() * 0.072f);                   // Buns.
    }
    return hair;
}

// The small lumps are sunk into the skull so that no gap shows. The ears are centred at 0.192,
// exactly the skull's half width, and the neck's lower ball is centred at 0.04 - 0.06 = -0.02,
// below the joint, to reach into the chest.
std::vector<Lump> Head(Build build) {
    std::vector<Lump> lumps = {
        {.centre = {0, 0.19f, 0.005f}, .radii = {0.192f, 0.178f, 0.175f}, .squareness = 2.35f, .underShade = 0.35f},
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
    // Where a radius is a fixed share plus a share times girth, the slim build loses less than a
    // tenth: the chest's half width goes from 0.16 to 0.152.
    const float girth = build == Build::Broad ? 1 : 0.9f;
    const auto slimmed = [&](Vector3 radii) { return Vector3{radii.x * girth, radii.y, radii.z * girth}; };
    switch (limb) {
        case Limb::Head: return Head(build);
        case Limb::Chest:
            return {{.centre = {0, 0.21f, 0},
                     .radii = {0.08f + 0.08f * girth, 0.1f, 0.111f * girth},
                     .length = 0.19f,
                     .taper = 1.04f,
                     .squareness = 2.55f}};
        // No garment covers the waist, so it stays within the chest and the hip.
        case Limb::Waist: return {{.centre = {0, 0.06f, 0}, .radii = {0.1f, 0.05f, 0.07f}}};
        case Limb::Hip:
            return {{.centre = {0, 0.03f, 0},
                     .radii = {0.092f + 0.06f * girth, 0.075f, 0.09f * girth},
                     .length = 0.045f,
                     .taper = 1.03f,
                     .squareness = 2.5f}};
        case Limb::Shoulder:
            return {{.centre = {0.056f, 0.022f, 0},
                     .radii = {0.092f, 0.052f * girth, 0.062f * girth},
                     .turn = {0, 0, -24}}};
        case Limb::Arm: return {Sausage(0.06f * girth, 0.05f * girth, kArmLength)};
        // The upper radius is a little under the arm's lower one, 0.0495 against 0.05, so the two
        // balls at the elbow do not share a surface. Thigh and calf do the same at the knee.
        case Limb::Forearm: return {Sausage(0.0495f * girth, 0.04f * girth, kForearmLength)};
        // The second lump is the thumb, tilted forward; it ignores girth and is equally thick in
        // both builds.
        case Limb::Palm:
            return {{.centre = {0, -0.045f, 0}, .radii = slimmed({0.037f, 0.05f, 0.051f}), .length = 0.015f},
                    {.centre = {-0.012f, -0.025f, 0.03f},
                     .radii = Vector3::One() * 0.02f,
                     .length = 0.034f,
                     .taper = 0.9f,
                     .turn = {-48, 0, -12}}};
        case Limb::Thigh: return {Sausage(0.077f * girth, 0.066f * girth, kThighLength)};
        // Ends 0.025 early, leaving the ankle to the foot's second lump.
        case Limb::Calf: return {Sausage(0.062f * girth, 0.056f * girth, kCalfLength - 0.025f)};
        // The last lump is the sole: it reaches down to -0.09, just below the first one's -0.085,
        // and is slightly wider all round.
        case Limb::Foot:
            return {{.centre = {0, -0.035f, 0.036f}, .radii = slimmed({0.066f, 0.05f, 0.112f}), .squareness = 2.5f},
                    {.centre = {0, -0.003f, 0}, .radii = slimmed({0.059f, 0.036f, 0.065f}), .length = 0.04f},
                    {.centre = {0, -0.07f, 0.036f}, .radii = slimmed({0.069f, 0.02f, 0.115f}), .squareness = 2.8f}};
        default: return {};
    }
}

}  // namespace qv::assets::figure
