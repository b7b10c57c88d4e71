#include "engine/audio/openal_functions.h"

namespace qv::audio {

const OpenAlFunctions& OpenAl() {
    // Never closed: what is finished at exit, such as a cached font or a device, may still call into it.
    static const OpenAlFunctions& functions = *new OpenAlFunctions;
    return functions;
}

}  // namespace qv::audio
