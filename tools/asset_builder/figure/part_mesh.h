#pragma once

#include "asset_builder/figure/shapes.h"
#include "engine/render/mesh.h"

namespace qv::assets::figure {

constexpr Vector3 Reciprocal(Vector3 v) {
    return {1 / v.x, 1 / v.y, 1 / v.z};
}

/// In the part's axes and about the middle of its bounds. Its one bind pose is the offset of that from the slot.
render::Geometry MakePartGeometry(const Part& part, Build build);

}  // namespace qv::assets::figure
