#pragma once

#include <filesystem>

#include "engine/base/bytes.h"
#include "engine/io/folders.h"

namespace qv::packer {

/// Writes the objects, scripts and data files of a map archive into a source folder, so that packing that folder
/// gives the same records again. Into a folder whose scene.json packs, it writes only what differs from what that
/// file gives: an object that is the same keeps its text, comments and place, a changed one has its changed values
/// replaced under the author's own keys, a new one joins its parent's children, and a removed one is taken out; an
/// unchanged scene leaves the file as it was. A new folder gets every object with its GUID and the properties that its
/// record holds. A value that a script's form would not give back exactly is written in its stored form. The folder's
/// languages.csv keeps every row and text that it holds (see MergeLanguageTables). A script keeps its file
/// where the folder's layout gives it one (server/ and client/, or a file that the folder has already); any other
/// keeps its code in scene.json. Registers the classes that it needs, leaves the worlds as they were, and throws
/// SourceError for an archive that it cannot read. Main thread only.
void WriteMapSource(ByteView archive, const std::filesystem::path& folder,
                    const std::filesystem::path& content = ContentFolder());

}  // namespace qv::packer
