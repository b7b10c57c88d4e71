#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the common table holds for the loading page. Both throw std::out_of_range if the table is too short.
namespace qv::CoreFunction {

/// Throws DecodeError if the cell is no integer.
int32_t GetLoadingTextureCount();
/// In the language of the process.
std::vector<std::string> GetLoadingTips();

}  // namespace qv::CoreFunction
