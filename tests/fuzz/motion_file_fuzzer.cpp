// Motion files as a player's dance brings them from the video service: read, then written as a clip resource.

#include "characters/appearance/motion/motion_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qv::ConvertMotionToResource(qv::ByteView(data, size));
    return 0;
}
