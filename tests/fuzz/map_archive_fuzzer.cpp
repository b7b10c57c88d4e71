// Map archives, as a client that has downloaded one extracts it: nothing may land outside the target folder, and
// the scene inside decodes or fails with DecodeError.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/serialization/scene_file.h"
#include "engine/base/decode_error.h"

namespace {

namespace fs = std::filesystem;

/// A folder of this process's own, with the extraction's target inside it. It goes when the run ends.
const fs::path& Sandbox() {
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("map_archive_fuzzer." + std::to_string(getpid()));
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

void CheckNothingEscaped() {
    for (const auto& entry : fs::directory_iterator(Sandbox()))
        if (entry.path().filename() != "map") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const ByteView archive(data, size);
    const fs::path target = Sandbox() / "map";
    fs::remove_all(Sandbox());
    fs::create_directories(target);
    try {
        ZipHelper::UnZip(archive, [](const std::string& name, const Bytes& entry) {
            if (name == "scene") DecodeSceneFile(entry);
        });
    } catch (const DecodeError&) {
    }
    try {
        ZipHelper::UnZip(archive, target, "scene", 7);
    } catch (const DecodeError&) {
    } catch (const std::runtime_error&) {
        // A file that cannot be written, such as an entry named like a folder.
    }
    CheckNothingEscaped();
    return 0;
}
