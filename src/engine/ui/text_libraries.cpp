/*
 * Gives access to the opened table of FreeType and HarfBuzz functions.
 */
#include "engine/ui/text_libraries.h"

namespace qv::ui {

const TextLibraries& Text() {
    return OpenedLibrary<TextLibraries>();
}

}  // namespace qv::ui
