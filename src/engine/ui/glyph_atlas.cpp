/*
 * Packs glyph distance fields into pages and turns them into textures whose alpha is the glyphs'
 * coverage. Get draws a missing glyph, has PageWithRoom find its place and marks the rows it wrote
 * as dirty; Flush later carries those rows through each coverage's ramp into its texture. Pages
 * count rows from the bottom and images from the top, so that growing a page leaves its glyphs
 * where they are. The generation tells holders of texture coordinates that these no longer fit.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/scalar.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"

namespace qv::ui {
namespace {

/// The pages start this high and double until they are full.
constexpr int kFirstPageHeight = 256;
/// Empty pixels between glyphs, so that smooth sampling does not reach a neighbour.
constexpr int kGap = 1;
/// The distance field's steps per pixel.
constexpr float kStepsPerPixel = 128.0f / kDistanceSpread;

}  // namespace

// One page's pixels for one outline width. The ramp maps a distance field byte straight to an
// alpha, so that Flush only looks values up.
struct GlyphAtlas::CoverageTexture {
    render::TexturePtr texture;
    std::array<uint8_t, 256> ramp{};
    int dirtyFrom = 0, dirtyTo = 0;  ///< Rows from the bottom, end excluded.
};

// Glyphs stand side by side on shelves, which are stacked from the bottom; a shelf's `x` is where
// its next glyph goes.
struct GlyphAtlas::Page {
    int height = kFirstPageHeight;
    std::vector<uint8_t> field;  ///< Row 0 at the bottom.
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves;
    std::map<int, CoverageTexture> coverages;  ///< By outline width in hundredths of a pixel.
    // Rows changed since the last Flush, end excluded; a start beyond the end means none.
    int dirtyFrom = INT32_MAX, dirtyTo = 0;

    Page() : field(static_cast<size_t>(kPageWidth) * kFirstPageHeight) {}
    int Used() const { return shelves.empty() ? 0 : shelves.back().y + shelves.back().height; }
};

// Made on first use and never deleted, so its textures are not released during static destruction.
GlyphAtlas& GlyphAtlas::Shared() {
    static auto* atlas = new GlyphAtlas;
    return *atlas;
}

const AtlasGlyph& GlyphAtlas::Get(const FontFace& face, uint32_t glyph) {
    // Glyphs come in runs of one face, so the last face's number is usually the one.
    if (&face != lastFace_) {
        lastFace_ = &face;
        lastFaceNumber_ = faceNumbers_.try_emplace(&face, static_cast<uint32_t>(faceNumbers_.size())).first->second;
    }
    const uint32_t number = lastFaceNumber_;
    // The face's number fills the upper half and the glyph the lower: glyph 5 of face 2 has the
    // key 0x200000005.
    const uint64_t key = uint64_t{number} << 32 | glyph;
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }
    // The entry is made before drawing, so a glyph without pixels is remembered with page -1 and
    // not drawn again. References to an unordered_map's elements survive rehashing, which lets
    // callers keep them.
    AtlasGlyph& placed = glyphs_[key];
    const FontFace::DistanceField field = face.RenderDistanceField(glyph);
    // A glyph that is too wide for a shelf is left out like an empty one.
    if (field.width == 0 || field.height == 0 || field.width + kGap > kPageWidth) {
        return placed;
    }
    Vector2Int position;
    Page& page = PageWithRoom({field.width, field.height}, position);
    placed.page = static_cast<int>(
        std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p.get() == &page; }) - pages_.begin());
    placed.position = position;
    placed.size = {field.width, field.height};
    placed.bearing = {field.left, field.top};
    for (int row = 0; row < field.height; ++row) {
        // The field's top row is the glyph's highest, and the page counts rows from the bottom.
        const int pageRow = position.y + field.height - 1 - row;
        std::memcpy(&page.field[static_cast<size_t>(pageRow) * kPageWidth + position.x],
                    &field.pixels[static_cast<size_t>(row) * field.width], static_cast<size_t>(field.width));
    }
    page.dirtyFrom = std::min(page.dirtyFrom, position.y);
    page.dirtyTo = std::max(page.dirtyTo, position.y + field.height);
    return placed;
}

// Tries the shelves of each page, then a new shelf on it, doubling its height up to the limit, and
// only then a new page. `position` receives the glyph's bottom left pixel; the gap lies to its
// right and above it.
GlyphAtlas::Page& GlyphAtlas::PageWithRoom(Vector2Int size, Vector2Int& position) {
    const int width = size.x + kGap;
    const int height = size.y + kGap;
    for (auto& page : pages_) {
        for (Page::Shelf& shelf : page->shelves) {
            // A shelf takes glyphs up to its height, and not much smaller ones, which would waste its room.
            if (shelf.x + width <= kPageWidth && height <= shelf.height && height * 4 >= shelf.height * 3) {
                position = {shelf.x, shelf.y};
                shelf.x += width;
                return *page;
            }
        }
        if (page->Used() + height <= kMaxPageHeight) {
            while (page->Used() + height > page->height) {
                page->height *= 2;
                // Row 0 is at the bottom, so the new rows are added above and the glyphs keep
                // their pixel positions. Only coordinates divided by the page's height change,
                // hence the new generation.
                page->field.resize(static_cast<size_t>(kPageWidth) * page->height);
                page->dirtyFrom = 0;
                page->dirtyTo = page->height;
                ++generation_;
            }
            page->shelves.push_back({page->Used(), height, width});
            position = {0, page->shelves.back().y};
            return *page;
        }
    }
    pages_.push_back(std::make_unique<Page>());
    Page& page = *pages_.back();
    // Nothing refers to a new page yet, so its growth needs no new generation.
    while (height > page.height) {
        page.height *= 2;
    }
    page.field.resize(static_cast<size_t>(kPageWidth) * page.height);
    page.shelves.push_back({0, height, width});
    position = {0, 0};
    return page;
}

// An index without a page, such as the -1 of an empty glyph, gives 1 by 1, so that dividing by the
// size still works.
Vector2Int GlyphAtlas::PageSize(int page) const {
    return page >= 0 && page < static_cast<int>(pages_.size()) ? Vector2Int{kPageWidth, pages_[page]->height}
                                                               : Vector2Int{1, 1};
}

const render::TexturePtr& GlyphAtlas::Coverage(int pageIndex, float grow) {
    static const render::TexturePtr none;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(pages_.size())) {
        return none;
    }
    Page& page = *pages_[pageIndex];
    // Widths are told apart by hundredths of a pixel, so 1.5 and 1.501 share a texture, and none
    // goes beyond the reach of the distance field.
    const int width = std::clamp(RoundToInt(grow * 100), 0, kDistanceSpread * 100);
    auto [found, made] = page.coverages.try_emplace(width);
    CoverageTexture& coverage = found->second;
    if (made) {
        // A ramp one pixel wide, centred on the outline moved out by the width.
        const float threshold = 128 - static_cast<float>(width) / 100 * kStepsPerPixel;
        for (int value = 0; value < 256; ++value) {
            const float alpha = std::clamp((static_cast<float>(value) - threshold) / kStepsPerPixel + 0.5f, 0.0f, 1.0f);
            coverage.ramp[value] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
        coverage.dirtyFrom = 0;
        coverage.dirtyTo = page.height;
        coverage.texture = std::make_shared<render::Texture>(render::Image(kPageWidth, page.height, {255, 255, 255, 0}),
                                                             render::TextureOptions{.mipmaps = false});
        coverage.texture->name = fmt::format("Glyphs {} +{}", pageIndex, width);
        coverage.texture->wrap = render::TextureWrap::Clamp;
        // Fills the new texture at once, so that it can be used even when this frame's flush has
        // already run.
        Flush();
    }
    return coverage.texture;
}

void GlyphAtlas::Flush() {
    for (auto& page : pages_) {
        for (auto& [width, coverage] : page->coverages) {
            coverage.dirtyFrom = std::min(coverage.dirtyFrom, page->dirtyFrom);
            coverage.dirtyTo = std::max(coverage.dirtyTo, page->dirtyTo);
            if (coverage.dirtyFrom >= coverage.dirtyTo) {
                continue;
            }
            // The texture keeps the only copy of the pixels; it is taken out, changed and handed back.
            render::Image image = coverage.texture->GetImage();
            // The page has grown since the last copy, so the image starts over at the new height
            // and every row is converted again.
            if (image.Height() != page->height) {
                image = render::Image(kPageWidth, page->height, {255, 255, 255, 0});
                coverage.dirtyFrom = 0;
                coverage.dirtyTo = page->height;
            }
            for (int row = coverage.dirtyFrom; row < coverage.dirtyTo; ++row) {
                const uint8_t* source = &page->field[static_cast<size_t>(row) * kPageWidth];
                // In a page 256 high, page row 0 goes to image row 255.
                const int imageRow = page->height - 1 - row;
                for (int x = 0; x < kPageWidth; ++x) {
                    image.At(x, imageRow).a = coverage.ramp[source[x]];
                }
            }
            coverage.texture->SetImage(std::move(image));
            coverage.dirtyFrom = INT32_MAX;
            coverage.dirtyTo = 0;
        }
        // Safe to reset even without coverages, since a new one starts with the whole page dirty.
        page->dirtyFrom = INT32_MAX;
        page->dirtyTo = 0;
    }
}

// Counts textures at their page's present height, even before Flush has resized them.
size_t GlyphAtlas::Bytes() const {
    size_t bytes = 0;
    for (const auto& page : pages_) {
        bytes += page->field.size();
        bytes += page->coverages.size() * page->field.size() * sizeof(Color32);
    }
    return bytes;
}

void GlyphAtlas::Clear() {
    pages_.clear();
    glyphs_.clear();
    faceNumbers_.clear();
    // The numbers start over at 0, so a remembered face would keep an old number that another face
    // may be given.
    lastFace_ = nullptr;
    ++generation_;
}

}  // namespace qv::ui
