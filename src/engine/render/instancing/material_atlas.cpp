/*
 * Reduces a material to the maps and finish it shows and numbers the distinct results. LookOf
 * builds a look and CellOf finds or appends it; cells are only ever appended, so an index keeps
 * its look.
 */
#include "engine/render/instancing/material_atlas.h"

#include <algorithm>

#include "engine/math/scalar.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace qv::render {

bool MirrorsSky(const Material& material, float smoothness, float metallic) {
    constexpr float kMirrorSmoothness = 0.7f;
    constexpr float kMirrorMetallic = 0.3f;
    // With the keyword set, smoothness 0.7 or metallic 0.3 alone still gives true; 0.6 with 0.2
    // gives false.
    return !material.IsKeywordEnabled("_ENVIRONMENTREFLECTIONS_OFF") || smoothness >= kMirrorSmoothness ||
           metallic >= kMirrorMetallic;
}

MaterialAtlas::Cell MaterialAtlas::LookOf(const Material& material) {
    Cell look{.baseMap = material.GetTexture(kBaseMap),
              .smoothness = Clamp01(material.GetFloat("_Glossiness", 0.5f)),
              .metallic = Clamp01(material.GetFloat("_Metallic"))};
    // Left empty otherwise, so materials that differ only in an unused normal map share a cell.
    if (material.GetShader().lit && material.IsKeywordEnabled("_NORMALMAP")) {
        look.normalMap = material.GetTexture("_BumpMap");
    }
    look.mirrorsSky = MirrorsSky(material, look.smoothness, look.metallic);
    return look;
}

int MaterialAtlas::CellOf(const Cell& look) {
    // Searched before the limits are checked, so a full atlas still finds the looks it holds.
    if (const auto found = std::ranges::find(cells_, look); found != cells_.end()) {
        return static_cast<int>(found - cells_.begin());
    }
    if (!look.baseMap || look.baseMap->IsTarget() || look.baseMap->Width() == 0 || cells_.size() >= size_t{kMaxCells}) {
        return -1;
    }
    // One sampler and one chain of mip maps serve all layers.
    const Texture& first = cells_.empty() ? *look.baseMap : *cells_.front().baseMap;
    // The first look is measured against its own base map, so only its normal map can fail here.
    const auto fits = [&](const Texture& map) {
        return map.Size() == first.Size() && map.wrap == first.wrap && map.filter == first.filter &&
               map.Options().mipmaps == first.Options().mipmaps;
    };
    if (!fits(*look.baseMap) || (look.normalMap && !fits(*look.normalMap))) {
        return -1;
    }
    cells_.push_back(look);
    Touch();
    return static_cast<int>(cells_.size()) - 1;
}

}  // namespace qv::render
