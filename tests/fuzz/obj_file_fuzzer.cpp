// OBJ text, read and made into a mesh.

#include "engine/base/decode_error.h"
#include "world/parts/meshes/obj_file_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    try {
        const ObjMeshData mesh = ObjFileLoader::ParseMeshData({reinterpret_cast<const char*>(data), size});
        // A parse can fail in two ways, by an error code in the result or by DecodeError; only a
        // result without error is built.
        if (mesh.error == ObjLoadError::None) ObjFileLoader::DeserializeMesh(mesh);
    } catch (const DecodeError&) {
    }
    return 0;
}
