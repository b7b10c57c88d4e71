/*
 * Opens font files through FreeType and HarfBuzz, reads their metrics and distance fields, and
 * resolves font names through the content's table. Both ways of opening end in Adopt, which fixes
 * the pixel size that later measurements rely on. A lookup by name goes from the table entry to
 * OpenSpec for the faces, then recursively to the fallbacks, and its outcome is remembered,
 * failures included. The library, the table, the fonts and the faces opened by the table live in
 * function statics, filled on first use and kept for the rest of the process.
 */
#include "engine/ui/font.h"

#include <map>
#include <mutex>

#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/ui/text_libraries.h"

namespace qv::ui {
namespace {

FT_Library TheLibrary() {
    // When the lambda throws, the static stays uninitialized and the next call tries again.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (Text().FT_Init_FreeType(&made) != 0) {
            throw std::runtime_error("FreeType does not start");
        }
        // The atlas derives its steps per pixel from the same constant, so FreeType must have this
        // spread before a glyph is drawn.
        FT_Int spread = kDistanceSpread;
        Text().FT_Property_Set(made, "sdf", "spread", &spread);
        return made;
    }();
    return library;
}

FT_Face AsFace(void* face) {
    return static_cast<FT_Face>(face);
}

}  // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::filesystem::path& file, int faceIndex) {
    FT_Face face = nullptr;
    if (Text().FT_New_Face(TheLibrary(), file.c_str(), faceIndex, &face) != 0) {
        console::Error("The font {} (face {}) cannot be read", file.string(), faceIndex);
        return nullptr;
    }
    return Adopt(face);
}

std::shared_ptr<FontFace> FontFace::FromBytes(std::shared_ptr<const std::vector<uint8_t>> file,
                                              const std::string& label, int faceIndex) {
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the face has to hold the bytes for as
    // long as it is open. A null buffer is reported like an unreadable font.
    if (!file || Text().FT_New_Memory_Face(TheLibrary(), file->data(), static_cast<FT_Long>(file->size()), faceIndex,
                                           &face) != 0) {
        console::Error("The font {} (face {}) cannot be read", label, faceIndex);
        return nullptr;
    }
    std::shared_ptr<FontFace> opened = Adopt(face);
    opened->bytes_ = std::move(file);
    return opened;
}

std::shared_ptr<FontFace> FontFace::Adopt(void* opaque) {
    FT_Face face = AsFace(opaque);
    // HarfBuzz takes its scale from the face's current size, so the size is set before the
    // HarfBuzz font is made.
    Text().FT_Set_Pixel_Sizes(face, 0, kFontBaseSize);
    std::shared_ptr<FontFace> opened(new FontFace);
    opened->face_ = face;
    opened->font_ = Text().hb_ft_font_create_referenced(face);
    // RenderDistanceField loads without hinting too, so that advances fit the outlines that are
    // drawn.
    Text().hb_ft_font_set_load_flags(static_cast<hb_font_t*>(opened->font_), FT_LOAD_NO_HINTING);
    opened->name_ =
        fmt::format("{} {}", face->family_name ? face->family_name : "?", face->style_name ? face->style_name : "");
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType gives these metrics in 64ths of a pixel.
    opened->ascender_ = static_cast<float>(metrics.ascender) / 64;
    opened->descender_ = static_cast<float>(metrics.descender) / 64;
    // The descender is negative, so adding it takes the depth below the baseline off the line
    // height: a height of 40, an ascender of 30 and a descender of -8 leave a gap of 2.
    opened->lineGap_ = static_cast<float>(metrics.height - metrics.ascender + metrics.descender) / 64;
    return opened;
}

// The HarfBuzz font holds its own reference to the FreeType face. The bytes, being a member, are
// released only after this body has closed both.
FontFace::~FontFace() {
    Text().hb_font_destroy(static_cast<hb_font_t*>(font_));
    Text().FT_Done_Face(AsFace(face_));
}

bool FontFace::Covers(char32_t codePoint) const {
    return Text().FT_Get_Char_Index(AsFace(face_), codePoint) != 0;
}

float FontFace::Advance(char32_t codePoint) const {
    const FT_UInt glyph = Text().FT_Get_Char_Index(AsFace(face_), codePoint);
    return static_cast<float>(Text().hb_font_get_glyph_h_advance(static_cast<hb_font_t*>(font_), glyph)) / 64;
}

FontFace::DistanceField FontFace::RenderDistanceField(uint32_t glyph) const {
    DistanceField field;
    FT_Face face = AsFace(face_);
    if (Text().FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING) != 0 || face->glyph->outline.n_points == 0 ||
        Text().FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0) {
        return field;  // a space, or a glyph that does not draw
    }
    // The bitmap belongs to the face's glyph slot, which the next load overwrites, so the pixels
    // are copied out.
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    field.width = static_cast<int>(bitmap.width);
    field.height = static_cast<int>(bitmap.rows);
    field.left = face->glyph->bitmap_left;
    field.top = face->glyph->bitmap_top;
    field.pixels.resize(static_cast<size_t>(field.width) * field.height);
    for (int row = 0; row < field.height; ++row) {
        // FreeType's rows lie `pitch` bytes apart, which need not equal the width; the copy packs
        // them tightly.
        std::memcpy(&field.pixels[static_cast<size_t>(row) * field.width], bitmap.buffer + row * bitmap.pitch,
                    static_cast<size_t>(field.width));
    }
    return field;
}

const FontFace* Font::FaceFor(char32_t codePoint, bool boldStyle) const {
    const FontFace* own = boldStyle && bold ? bold.get() : regular.get();
    if (own && own->Covers(codePoint)) {
        return own;
    }
    for (const auto& fallback : fallbacks) {
        const FontFace* face = fallback ? fallback->FaceFor(codePoint, boldStyle) : nullptr;
        // A fallback answers with its own face even when nothing in it has the code point, so the
        // answer is checked before it is taken.
        if (face && face->Covers(codePoint)) {
            return face;
        }
    }
    return own;
}

float Font::Advance(char32_t codePoint, float size, bool boldStyle) const {
    const FontFace* face = FaceFor(codePoint, boldStyle);
    // An advance of 20 at the base size of 32 becomes 10 at size 16.
    return face ? face->Advance(codePoint) * size / kFontBaseSize : 0;
}

namespace {

struct TableEntry {
    std::string regular, bold;
    std::vector<std::string> fallbacks;
};

// A line reads "name | regular | bold | fallback, fallback"; the last two fields may be left out,
// and lines that start with # are skipped.
std::map<std::string, TableEntry, std::less<>> ReadTable() {
    std::map<std::string, TableEntry, std::less<>> table;
    const auto text = ReadTextFile(ContentFolder() / "builtin" / "Fonts" / "fonts.table");
    if (!text) {
        console::Error("The font table is missing from the content");
        return table;
    }
    for (std::string_view line : SplitLines(*text)) {
        line = TrimWhitespace(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string_view> fields = SplitText(line, "|");
        if (fields.size() < 2) {
            console::Error("The font table has a line without files: {}", line);
            continue;
        }
        // A name listed twice ends up with the later line's files and the fallbacks of both lines.
        TableEntry& entry = table[std::string(TrimWhitespace(fields[0]))];
        entry.regular = TrimWhitespace(fields[1]);
        entry.bold = fields.size() > 2 ? TrimWhitespace(fields[2]) : "";
        if (fields.size() > 3) {
            for (std::string_view fallback : SplitText(fields[3], ",")) {
                if (!TrimWhitespace(fallback).empty()) {
                    entry.fallbacks.emplace_back(TrimWhitespace(fallback));
                }
            }
        }
    }
    return table;
}

// Splits "file#index" at the last #, so "a.ttc#2" opens face 2 of a.ttc; without a # it is face 0.
// Fonts that name the same file and index share one face. An empty spec gives null without a log
// line, as for a font with no bold face.
std::shared_ptr<FontFace> OpenSpec(std::string_view spec) {
    if (spec.empty()) {
        return nullptr;
    }
    const size_t hash = spec.rfind('#');
    int index = 0;
    if (hash != std::string_view::npos) {
        index = std::atoi(std::string(spec.substr(hash + 1)).c_str());
        spec = spec.substr(0, hash);
    }
    static std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> faces;
    auto& face = faces[{std::string(spec), index}];
    if (!face) {
        // A failed open leaves null in the map, so the next request for this face tries the file
        // again.
        face = FontFace::Open(std::filesystem::path(spec), index);
    }
    return face;
}

struct Loaded {
    std::map<std::string, TableEntry, std::less<>> table = ReadTable();
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
};

std::shared_ptr<Font> Load(Loaded& loaded, std::string_view name, int depth) {
    if (const auto found = loaded.fonts.find(name); found != loaded.fonts.end()) {
        return found->second;
    }
    const auto entry = loaded.table.find(name);
    // The null entry is made before anything can fail, so a name that is unknown or has no regular
    // face is found as null next time and not logged again. References into a std::map survive the
    // insertions of the recursive calls below.
    std::shared_ptr<Font>& font = loaded.fonts[std::string(name)];
    if (entry == loaded.table.end()) {
        console::Error("No font is called \"{}\"", name);
        return nullptr;
    }
    auto made = std::make_shared<Font>();
    made->name = name;
    made->regular = OpenSpec(entry->second.regular);
    made->bold = OpenSpec(entry->second.bold);
    if (!made->regular) {
        return nullptr;
    }
    font = made;
    // A fallback that names a font further up would loop; the depth stops it.
    if (depth < 4) {
        for (const std::string& fallback : entry->second.fallbacks) {
            if (auto other = Load(loaded, fallback, depth + 1)) {
                made->fallbacks.push_back(std::move(other));
            }
        }
    }
    return font;
}

}  // namespace

FontPtr FontLibrary::Find(std::string_view name) {
    static Loaded loaded;
    return Load(loaded, name, 0);
}

FontPtr FontLibrary::Default() {
    return Find("Fonts/MSYH SDF");
}

}  // namespace qv::ui
