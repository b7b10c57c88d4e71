#include "engine/audio/openal_functions.h"

namespace qv::audio {

const OpenAlFunctions& OpenAl() {
    static const OpenAlFunctions functions;
    return functions;
}

}  // namespace qv::audio
