#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// Named samplers that Lua code registers and feeds with times, which the developer console's CPU page shows. A
/// sampler's id is its place in the list.
namespace LuaProfiler {

/// The id of the sampler for that path and GUID, which is made if it is new.
int32_t RegisterSampleID(std::string_view path, int32_t guid, int32_t owner, float elapsedtime);
/// Throws std::out_of_range for an unknown id.
void SetElapsedMS(int32_t id, float time);

// An unknown id gives 0, a text of one NUL, -1 and false.
double GetElapsedMS(int32_t id);
/// The path, up to its first "_".
std::string GetName(int32_t id);
int32_t GetGuid(int32_t id);
int32_t GetOwner(int32_t id);
bool IsValid(int32_t id);

/// The sum of what the samplers' recorders measured in the last frame.
double GetAllElapsedMS();
int32_t SamplerCount();
void Clear();

}  // namespace LuaProfiler

void BindLuaProfiler(lua::Binder& binder);

}  // namespace qv
