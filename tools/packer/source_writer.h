#pragma once

#include <filesystem>

#include "engine/base/bytes.h"

namespace qv::packer {

/// Writes the objects, scripts and data files of a map archive into a source folder, so that packing that folder
/// gives the same records again. Every object is written with its GUID and the properties that its record holds; a
/// value that a script's form would not give back exactly is written in its stored form. A script keeps its file
/// where the folder's layout gives it one (server/ and client/, or a file that the folder has already); any other
/// keeps its code in scene.json. Registers the classes that it needs, leaves the worlds as they were, and throws
/// SourceError for an archive that it cannot read. Main thread only.
void WriteMapSource(ByteView archive, const std::filesystem::path& folder);

}  // namespace qv::packer
