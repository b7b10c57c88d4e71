#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The index from tag to GUIDs, shared by both worlds. QVEntity keeps it up to date.
namespace qv::QVTagService {

void AddTag(int32_t guid, const std::string& tag);
/// The GUID stays listed while an entity of either world still has it and the tag.
void RemoveTag(int32_t guid, const std::string& tag);
/// In the order of tagging; absent for a tag that was never used.
std::optional<std::vector<int32_t>> GetGuidByTag(const std::string& tag);
void Reset();

}  // namespace qv::QVTagService
