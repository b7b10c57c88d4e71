#pragma once

#include <string_view>

namespace qv::config {
struct SaveOldAvatar;
}

namespace qv::ConfigService {

/// The body part that an entity of this name stands for, in whichever language it is named; empty for none.
std::string_view GetBodyPartName(std::string_view name);

/// Whether an entity named `valueName` counts as the body part `keyName`.
bool IsPartName(std::string_view keyName, std::string_view valueName);

/// The rest pose of a body part of the older avatars, or null.
const config::SaveOldAvatar* GetSaveOldDataByName(std::string_view name);

}  // namespace qv::ConfigService
