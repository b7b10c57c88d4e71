// Texts that players and scripts set on labels, read for their tags. The first byte picks the two switches; the
// code points that come out must each have a style that exists.

#include <cstdlib>
#include <string_view>

#include "engine/ui/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const ui::RichText parsed = ui::ParseRichText(text, (data[0] & 1) != 0, (data[0] & 2) != 0);
    if (parsed.styleOf.size() != parsed.codePoints.size()) std::abort();
    for (const uint16_t style : parsed.styleOf) {
        if (style >= parsed.styles.size()) std::abort();
    }
    ui::ParseColorName(text);
    return 0;
}
