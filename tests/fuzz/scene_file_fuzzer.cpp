// Scene files of both forms. What decodes must pass the tree check or fail it with DecodeError, and must survive
// being written and read again unchanged.

#include <cstdlib>

#include "core/object_model/serialization/scene_file.h"
#include "engine/base/decode_error.h"

namespace {

using namespace qv;

void Check(const QVEntitySerializerTemplateArray& scene) {
    try {
        CheckStoredTree(scene.Entitys);
    } catch (const DecodeError&) {
    }
    if (DecodeSceneFile(EncodeSceneFile(scene)) != scene) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView file(data, size);
    try {
        Check(DecodeSceneFile(file));
    } catch (const DecodeError&) {
    }
    try {
        Check({.Entitys = DecodeBareSceneFile(file)});
    } catch (const DecodeError&) {
    }
    return 0;
}
