#pragma once

#include <cstdint>
#include <string>

/// Small values that outlast the process, in one owner-only file of the data folder.
///
/// Every call goes to the file, so nothing needs saving, and none belongs in a per-frame path. A key holds one value;
/// asking for another type gives the fallback.
namespace qv::preferences {

bool Has(const std::string& key);
int32_t GetInt(const std::string& key, int32_t fallback = 0);
float GetFloat(const std::string& key, float fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = {});

void SetInt(const std::string& key, int32_t value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);
void Remove(const std::string& key);
void RemoveAll();

}  // namespace qv::preferences
