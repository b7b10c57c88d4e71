#pragma once

#include "asset_builder/figure/anatomy.h"
#include "engine/math/vector2.h"

// Where the parts lie on the textures of garments and faces.
namespace qv::assets::figure {

/// Every garment texture is a grid with two cells for each of these, in reading order: the part as seen from the front,
/// then from behind. Left and right share theirs.
inline constexpr Limb kDressedLimbs[] = {Limb::Chest, Limb::Hip,   Limb::Shoulder, Limb::Arm, Limb::Forearm,
                                         Limb::Palm,  Limb::Thigh, Limb::Calf,     Limb::Foot};
inline constexpr int kGarmentColumns = 6, kGarmentRows = 3;
/// The share of a cell, on each side, that the part leaves free so that filtering does not mix neighbours.
inline constexpr float kCellMargin = 0.06f;

/// A face texture is the head from the front: a square of this side in metres, standing on the head's joint.
inline constexpr float kFaceSide = 0.42f;
/// Above this share of its height, it holds the colour of the hair.
inline constexpr float kHairBand = 0.9f;

}  // namespace qv::assets::figure
