#pragma once

// For the UI folder's sources alone, as it brings in the FreeType and HarfBuzz headers.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb-ft.h>
#include <hb.h>

#include "engine/base/shared_library.h"

namespace qv::ui {

/// The functions of FreeType and HarfBuzz that fonts and text layout call.
struct TextLibraries {
    SharedLibrary freetype{QV_FREETYPE_LIBRARY};
    SharedLibrary harfbuzz{QV_HARFBUZZ_LIBRARY};
    QV_LIBRARY_FUNCTION(freetype, FT_Done_Face);
    QV_LIBRARY_FUNCTION(freetype, FT_Get_Char_Index);
    QV_LIBRARY_FUNCTION(freetype, FT_Init_FreeType);
    QV_LIBRARY_FUNCTION(freetype, FT_Load_Glyph);
    QV_LIBRARY_FUNCTION(freetype, FT_New_Face);
    QV_LIBRARY_FUNCTION(freetype, FT_New_Memory_Face);
    QV_LIBRARY_FUNCTION(freetype, FT_Property_Set);
    QV_LIBRARY_FUNCTION(freetype, FT_Render_Glyph);
    QV_LIBRARY_FUNCTION(freetype, FT_Set_Pixel_Sizes);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_add_utf32);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_clear_contents);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_create);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_destroy);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_get_glyph_infos);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_get_glyph_positions);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_guess_segment_properties);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_buffer_set_direction);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_font_destroy);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_font_get_glyph_h_advance);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_ft_font_create_referenced);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_ft_font_set_load_flags);
    QV_LIBRARY_FUNCTION(harfbuzz, hb_shape);
};

/// Opened by the first font of the process, so that the room server, which draws and lays out no text, maps neither
/// nor what they bring along. Throws std::runtime_error where they are not installed.
const TextLibraries& Text();

}  // namespace qv::ui
