#pragma once

#include <filesystem>

namespace qv {

/// Sets the current map's versions in AppConst from its file of "key:value" lines. Without that file the map is of the
/// oldest kind. Throws DecodeError for a version that should be a number and is none.
void ReadMapVersion(const std::filesystem::path& file);

}  // namespace qv
