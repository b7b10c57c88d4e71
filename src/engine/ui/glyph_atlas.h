#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/rect.h"
#include "engine/render/asset.h"

namespace qv::ui {

class FontFace;

/// Where a glyph lies in the atlas.
struct AtlasGlyph {
    int page = -1;        ///< -1 for a glyph that draws nothing, such as a space.
    Vector2Int position;  ///< Of its bottom left pixel in the page, from the page's bottom left.
    Vector2Int size;
    Vector2Int bearing;  ///< From the pen on the baseline to the bitmap's top left, at the base size.
};

/// The process's glyphs, each drawn once as a distance field at the base size into pages of one byte a pixel.
///
/// What is drawn is a texture per page and outline width whose alpha is the coverage taken from the distance field,
/// made when first asked for and brought up to date with each new glyph: the renderer's interface shader blends
/// alpha, so the threshold is applied here, once per glyph and width, instead of for every pixel drawn.
class GlyphAtlas {
public:
    static constexpr int kPageWidth = 1024;
    static constexpr int kMaxPageHeight = 1024;

    static GlyphAtlas& Shared();

    /// Draws the glyph the first time. The reference lasts until the atlas is cleared.
    const AtlasGlyph& Get(const FontFace& face, uint32_t glyph);
    Vector2Int PageSize(int page) const;
    /// The page's coverage with the outline moved out by `grow` pixels at the base size (0 for the glyph itself).
    const render::TexturePtr& Coverage(int page, float grow);
    /// Copies the glyphs drawn since the last call into the textures. The interface system calls it before drawing.
    void Flush();
    /// Grows whenever a page changes height, which moves every texture coordinate on it.
    uint64_t Generation() const { return generation_; }
    /// Bytes of the distance fields and of the coverage textures.
    size_t Bytes() const;
    /// Forgets every glyph. Texts draw theirs again.
    void Clear();

private:
    struct CoverageTexture;
    struct Page;

    Page& PageWithRoom(Vector2Int size, Vector2Int& position);

    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    std::map<const FontFace*, uint32_t> faceNumbers_;
    uint64_t generation_ = 1;
    const FontFace* lastFace_ = nullptr;
    uint32_t lastFaceNumber_ = 0;
};

}  // namespace qv::ui
