// A creator's file of any kind, detected and converted as an import does.

#include "resources/import/file_import.h"

// Debian's assimp keeps a few bytes of some malformed glTF files for ever; that is its leak, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const ConvertedFile converted = FileImport::Convert({data, size});
    if (converted.error == EImportError::None && converted.file.empty()) __builtin_trap();
    return 0;
}
