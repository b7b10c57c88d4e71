#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/io/bundle.h"
#include "engine/io/folders.h"
#include "packer/source_error.h"

/// Turns text sources into the files that the program loads; docs/maps.md describes them. Both functions register the
/// classes that they need, leave the worlds as they were and throw SourceError. Main thread only.
///
/// `content` is a folder with the sources "framework" and "templates"; the build copies them beside the program.
namespace qv::packer {

/// The archive of a map source folder. A room finds its version and scripts by `mapGuid`, which must be the map's id
/// on the backend.
Bytes PackMap(const std::filesystem::path& folder, int64_t mapGuid = 1,
              const std::filesystem::path& content = ContentFolder());

/// Writes the items of the stand-in store's wardrobe in `folder` to `output`: an entity file for each record of its
/// "store.json", from the template of the record's FileName in "items", and the list itself beside them. Returns the
/// names of the files.
std::vector<std::string> PackWardrobe(const std::filesystem::path& folder, const std::filesystem::path& output);

/// The built-in templates: the named ones, and a plain one for every other class but the roots.
Bundle PackTemplates(const std::filesystem::path& content = ContentFolder());

}  // namespace qv::packer
