#pragma once

#include <filesystem>

namespace qv {

/// The folder under which everything is written: `QUOVALE_DATA`, or else "quovale" under `XDG_DATA_HOME`.
/// Absolute, without a closing slash, and made if it is missing.
std::filesystem::path DataFolder();

/// The read-only content that the build made: "content" beside the folder of the running program.
std::filesystem::path ContentFolder();

}  // namespace qv
