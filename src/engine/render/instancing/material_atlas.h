#pragma once

#include <span>
#include <vector>

#include "engine/render/asset.h"

namespace qv::render {

/// The looks that one instanced material shows, a cell each, so that instances of different looks share a draw:
/// each instance names its cell. Every cell's maps have the size, wrap, filter and mip maps of the first cell's base
/// map.
/// Whether a lit surface of that smoothness and metalness reflects the sky's cubemap. Past some smoothness or
/// metalness it does whatever its keywords say: it would have little else to show.
bool MirrorsSky(const Material& material, float smoothness, float metallic);

class MaterialAtlas final : public Asset {
public:
    /// Bounded by the uniforms that the shader gives the finishes.
    static constexpr int kMaxCells = 64;

    struct Cell {
        TexturePtr baseMap;
        TexturePtr normalMap;  ///< None for a flat surface.
        float smoothness = 0.5f;
        float metallic = 0;
        bool mirrorsSky = false;  ///< Reflects the sky's cubemap, not only the ambient light.

        bool operator==(const Cell&) const = default;
    };

    /// The maps and finish that a material shows.
    static Cell LookOf(const Material& material);

    /// The cell of that look, added when new. -1 when the atlas is full or the maps do not fit it.
    int CellOf(const Cell& look);
    std::span<const Cell> Cells() const { return cells_; }

private:
    std::vector<Cell> cells_;
};

}  // namespace qv::render
