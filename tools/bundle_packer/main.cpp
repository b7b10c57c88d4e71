/*
 * Walks a folder for regular files, reads each into memory, and saves the bundle only once every
 * file has been added.
 */
#include <fmt/core.h>

#include <filesystem>
#include <set>

#include "engine/io/bundle.h"
#include "engine/io/files.h"

/// Packs every file below a folder into one bundle, each under a prefix and its relative path.
int main(int argumentCount, char** arguments) {
    if (argumentCount != 4) {
        fmt::print(stderr, "Usage: pack_bundle FOLDER PREFIX BUNDLE\n");
        return 2;
    }
    const std::filesystem::path folder = arguments[1];
    // The set sorts the paths, so the order of adding does not depend on how the file system lists
    // them.
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.insert(entry.path());
    }

    qv::Bundle bundle;
    for (const std::filesystem::path& file : files) {
        const auto content = qv::ReadFile(file);
        // No separator is put in: prefix "ui/" and file "a/b.png" give "ui/a/b.png", while "ui"
        // gives "uia/b.png".
        if (!content || !bundle.Add(arguments[2] + file.lexically_relative(folder).string(), *content)) {
            fmt::print(stderr, "Cannot add {}\n", file.string());
            return 1;
        }
    }
    return bundle.Save(arguments[3]) ? 0 : 1;
}
