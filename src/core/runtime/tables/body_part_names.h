#pragma once

#include <string_view>
#include <vector>

namespace qv::config {
struct BodyPartAddMotor6DAndAttachmentConfig;
struct BodyPartConfig;
struct SaveOldAvatar;
}  // namespace qv::config

namespace qv::ConfigService {

/// The body part that an entity of this name stands for, in whichever language it is named; empty for none.
std::string_view GetBodyPartName(std::string_view name);

/// Whether an entity named `valueName` counts as the body part `keyName`.
bool IsPartName(std::string_view keyName, std::string_view valueName);

/// The rest pose of a body part of the older avatars, or null.
const config::SaveOldAvatar* GetSaveOldDataByName(std::string_view name);

/// The body parts and the names that count as each, in table order.
const std::vector<config::BodyPartConfig>& GetBodyPartConfig();
/// The joints and attachment points that each body part gets.
const std::vector<config::BodyPartAddMotor6DAndAttachmentConfig>& GetBodyPartAddMotor6dAndAttachmentConfig();

}  // namespace qv::ConfigService
