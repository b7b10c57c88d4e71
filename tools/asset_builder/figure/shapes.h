#pragma once

#include <vector>

#include "asset_builder/figure/anatomy.h"

namespace qv::assets::figure {

/// The two bodies. They share the skeleton and the layout of their textures.
enum class Build { Broad, Slim };

inline constexpr Build kBuilds[] = {Build::Broad, Build::Slim};

std::string_view NameOf(Build build);

/// A closed, smooth shape: a ball, whose lower half may be pulled down and resized. Parts are made of a few.
struct Lump {
    /// Of the upper half, from the part's joint.
    Vector3 centre;
    Vector3 radii;
    /// From there down to the centre of the lower half.
    float length = 0;
    /// The size of the lower half, as a share of the upper.
    float taper = 1;
    /// 2 is round, and more is nearer to a box.
    float squareness = 2;
    /// The share of their downward tilt that the normals keep. Less keeps a chin out of the dark.
    float underShade = 1;
    /// About `centre`, as Euler angles.
    Vector3 turn;
    bool isHair = false;
};

/// The part on the right side or in the middle, upright. Empty for a limb that is not seen.
std::vector<Lump> LumpsOf(Limb limb, Build build);

}  // namespace qv::assets::figure
