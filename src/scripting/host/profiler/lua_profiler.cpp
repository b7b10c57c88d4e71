/*
 * Keeps one list of samplers for the whole process, in which a sampler's place is the id that Lua
 * holds. Lua registers a path and GUID, then feeds times by id, and the getters read those times
 * back. The total is taken instead from the QVSampler recorders, looked up by the same keys.
 * Clearing the list makes the old ids unknown until new registrations take their places.
 */
#include "scripting/host/profiler/lua_profiler.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/helpers/sampler.h"
#include "core/runtime/log_service.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

constexpr double kMillisecondsPerNanosecond = 1e-6;

struct LuaSampler {
    std::string key = std::string(1, '\0');
    int32_t guid = -1;
    int32_t owner = -1;
    double elapsedtime = 0;
};

std::vector<LuaSampler>& Samplers() {
    static std::vector<LuaSampler> samplers;
    return samplers;
}

// A negative id turns into a huge size_t, so the one comparison refuses both ends: with 3
// samplers, -1 and 3 both give the neutral one.
LuaSampler SamplerOrNeutral(int32_t id) {
    return static_cast<size_t>(id) < Samplers().size() ? Samplers()[id] : LuaSampler();
}

}  // namespace

int32_t LuaProfiler::RegisterSampleID(std::string_view path, int32_t guid, int32_t owner, float elapsedtime) {
    const std::string key = fmt::format("{0}_{1}", path, guid);
    // When nothing matches, the distance is the list's size, which is also the new sampler's id.
    // With 2 samplers listed, path "a.b" and GUID 7 make the key "a.b_7" and id 2. A known key
    // keeps its old owner and time.
    const auto id = static_cast<int32_t>(std::ranges::find(Samplers(), key, &LuaSampler::key) - Samplers().begin());
    if (id == SamplerCount()) Samplers().push_back({key, guid, owner, elapsedtime});
    return id;
}

void LuaProfiler::SetElapsedMS(int32_t id, float time) {
    Samplers().at(id).elapsedtime = time;
}

double LuaProfiler::GetElapsedMS(int32_t id) {
    return SamplerOrNeutral(id).elapsedtime;
}

std::string LuaProfiler::GetName(int32_t id) {
    const std::string key = SamplerOrNeutral(id).key;
    return key.substr(0, key.find('_'));
}

int32_t LuaProfiler::GetGuid(int32_t id) {
    return SamplerOrNeutral(id).guid;
}

int32_t LuaProfiler::GetOwner(int32_t id) {
    return SamplerOrNeutral(id).owner;
}

bool LuaProfiler::IsValid(int32_t id) {
    return GetElapsedMS(id) > 0;
}

double LuaProfiler::GetAllElapsedMS() {
    int64_t nanoseconds = 0;
    // Whole nanoseconds are summed and converted once: 1,500,000 give 1.5. Times from SetElapsedMS
    // have no part in this.
    for (const LuaSampler& sampler : Samplers()) nanoseconds += QVSampler::GetSampler(sampler.key).elapsedNanoseconds;
    return static_cast<double>(nanoseconds) * kMillisecondsPerNanosecond;
}

int32_t LuaProfiler::SamplerCount() {
    return static_cast<int32_t>(Samplers().size());
}

void LuaProfiler::Clear() {
    Samplers().clear();
}

void BindLuaProfiler(lua::Binder& binder) {
    using Unused = std::monostate;
    // Lua passes six arguments; the name and the line are dropped here, but must keep their places
    // for the others to match.
    const auto registerSampler = [](Unused, std::string_view path, Unused, int32_t guid, int32_t owner, float time) {
        return LuaProfiler::RegisterSampleID(path, guid, owner, time);
    };
    binder.Table("LuaProfiler", lua::Audience::All)
        .Function("RegisterSampleID", registerSampler, "name, path, line, guid, owner, time")
        .Function("SetElapsedMS", &LuaProfiler::SetElapsedMS)
        .Function("GetElapsedMS", &LuaProfiler::GetElapsedMS)
        .Function("GetName", &LuaProfiler::GetName)
        .Function("GetGuid", &LuaProfiler::GetGuid)
        .Function("GetOwner", &LuaProfiler::GetOwner)
        .Function("IsValid", &LuaProfiler::IsValid)
        .Function("GetAllElapsedMS", &LuaProfiler::GetAllElapsedMS)
        .Function("Clear", &LuaProfiler::Clear)
        .StaticProperty("SamplerCount", &LuaProfiler::SamplerCount)
        .StaticProperty("enabled", [] { return LogService::EnableLog.load(); });
}

}  // namespace qv
