#include "engine/ui/text_libraries.h"

namespace qv::ui {

const TextLibraries& Text() {
    // Never closed: what is finished at exit, such as a cached font or a device, may still call into it.
    static const TextLibraries& functions = *new TextLibraries;
    return functions;
}

}  // namespace qv::ui
