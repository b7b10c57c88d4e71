/*
 * Works out where the program writes its data and where it finds its content, from environment
 * variables and from the location of its own executable.
 */
#include "engine/io/folders.h"

#include <cstdlib>
#include <optional>

namespace qv {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> PathFromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    return value && *value ? std::optional<fs::path>(value) : std::nullopt;
}

fs::path DefaultDataFolder() {
    const fs::path home = PathFromEnvironment("HOME").value_or(".");
    return PathFromEnvironment("XDG_DATA_HOME").value_or(home / ".local/share") / "quovale";
}

}  // namespace

fs::path DataFolder() {
    const fs::path setting = PathFromEnvironment("QUOVALE_DATA").value_or(DefaultDataFolder());
    // The added slash gives `parent_path` something to strip: "/data/x" and "/data/x/" both end as
    // "/data/x", not "/data".
    const fs::path folder = (fs::absolute(setting) / "").lexically_normal().parent_path();
    std::error_code ignored;  // Whoever writes there reports it.
    fs::create_directories(folder, ignored);
    return folder;
}

fs::path ContentFolder() {
    // Worked out on the first call: "/opt/app/bin/run" gives "/opt/app/content".
    static const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "content";
    return folder;
}

}  // namespace qv
