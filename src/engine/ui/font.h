#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv::ui {

/// Glyphs are shaped and drawn into the distance-field atlas at this size, in pixels, and scaled from there.
inline constexpr int kFontBaseSize = 32;
/// How far, in pixels at the base size, the distance field reaches out from an outline.
inline constexpr int kDistanceSpread = 6;

/// One face of a font file, ready for shaping and for drawing glyphs. Main thread only.
class FontFace {
public:
    /// Null, and a log line, when the file cannot be read as a font.
    static std::shared_ptr<FontFace> Open(const std::filesystem::path& file, int faceIndex = 0);
    /// The same from a font file's bytes, which the face keeps. `label` names it in the log.
    static std::shared_ptr<FontFace> FromBytes(std::shared_ptr<const std::vector<uint8_t>> file,
                                               const std::string& label, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Name() const { return name_; }
    /// Whether the face has a glyph for the code point.
    bool Covers(char32_t codePoint) const;
    /// How far the pen moves past the code point's glyph, on its own, in pixels at the base size. A code point that
    /// the face lacks moves it as far as the face's missing glyph does.
    float Advance(char32_t codePoint) const;
    /// In pixels at the base size: above the baseline, below it (negative), and the gap between lines.
    float Ascender() const { return ascender_; }
    float Descender() const { return descender_; }
    float LineGap() const { return lineGap_; }

    /// A glyph's distance field, one byte a pixel, the top row first: 128 on the outline, more inside. The bitmap
    /// reaches kDistanceSpread pixels beyond the outline; `left` and `top` place it against the pen and the baseline.
    struct DistanceField {
        int width = 0, height = 0, left = 0, top = 0;
        std::vector<uint8_t> pixels;
    };
    DistanceField RenderDistanceField(uint32_t glyph) const;

    /// The inside of the engine: FreeType's face and HarfBuzz's font.
    struct Library;
    void* FreeTypeFace() const { return face_; }
    void* HarfBuzzFont() const { return font_; }

private:
    FontFace() = default;

    /// Opens the FreeType face and its HarfBuzz font.
    static std::shared_ptr<FontFace> Adopt(void* face);

    std::string name_;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    void* face_ = nullptr;
    void* font_ = nullptr;
    float ascender_ = 0, descender_ = 0, lineGap_ = 0;
};

/// A font that texts name: a regular and a bold face, and the fonts that supply the glyphs that it lacks.
struct Font {
    std::string name;
    std::shared_ptr<FontFace> regular;
    std::shared_ptr<FontFace> bold;  ///< The regular face stands in when there is none.
    std::vector<std::shared_ptr<Font>> fallbacks;

    /// The face that draws a code point, this font's before those of the fallbacks, depth first; this font's own when
    /// none has it, so that it shows as that font's missing glyph.
    const FontFace* FaceFor(char32_t codePoint, bool boldStyle) const;
    /// The advance of a code point in the face that draws it, in pixels at `size`.
    float Advance(char32_t codePoint, float size, bool boldStyle = false) const;
};

using FontPtr = std::shared_ptr<const Font>;

/// The fonts that the program knows by name, as the content's table "Fonts/fonts.table" lists them. Each is opened
/// once, on first use.
class FontLibrary {
public:
    /// Null, and a log line once, for a name that the table does not list or whose files are missing.
    static FontPtr Find(std::string_view name);
    /// The font that texts use when they name none.
    static FontPtr Default();
};

}  // namespace qv::ui
