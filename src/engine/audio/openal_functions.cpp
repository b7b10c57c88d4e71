/*
 * Hands out the table of OpenAL functions, loaded on first use.
 */
#include "engine/audio/openal_functions.h"

namespace qv::audio {

const OpenAlFunctions& OpenAl() {
    return OpenedLibrary<OpenAlFunctions>();
}

}  // namespace qv::audio
