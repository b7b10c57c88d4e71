#pragma once

#include <filesystem>

namespace qv::assets {

/// Writes the manifest of the shipped bundles and the fonts' bundle, which a client loads when it starts. Throws
/// std::runtime_error.
void WriteStartUpBundles(const std::filesystem::path& contentFolder);

}  // namespace qv::assets
