#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace qv {

/// Who may read a file that is written.
enum class FileAccess { Everyone, OwnerOnly };

/// The whole file; nothing if it is missing, unreadable or not a regular file.
std::optional<Bytes> ReadFile(const std::filesystem::path& path);
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

/// Writes aside and renames, so that `path` holds either all of the old content or all of the new.
/// Makes missing folders. A failure is logged, leaves what stood at `path` alone and gives false.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, ByteView content,
                                       FileAccess access = FileAccess::Everyone);
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content,
                                       FileAccess access = FileAccess::Everyone);

/// Removes what writes of `WriteFileAtomically` left in the folder when their process was killed: files set aside by a
/// process that no longer runs.
void RemoveAbandonedWrites(const std::filesystem::path& folder);

/// The path of `name`, which comes from outside, under `folder`. Both kinds of slash separate.
/// Nothing if the name is absolute, has a ".." step or a NUL, or names the folder itself.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& folder, std::string_view name);

}  // namespace qv
