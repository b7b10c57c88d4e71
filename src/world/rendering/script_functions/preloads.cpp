/*
 * Lets scripts request assets before they are needed, follow the progress through counters and ask
 * whether an asset is in memory. A preload returns nothing to its caller; its outcome comes later
 * as a script event that carries the asset id. A clock function in local time is bound along with
 * them.
 */
#include <ctime>
#include <stdexcept>

#include "engine/animation/clip.h"
#include "engine/audio/clip.h"
#include "engine/base/text.h"
#include "engine/render/texture.h"
#include "engine/tasks/clock.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/asset_counters.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/rendering/rendering_events.h"
#include "world/rendering/script_functions/script_functions.h"

namespace qv {
namespace {

/// Raises the event once the asset is there, or has failed.
template <class T>
void Preload(const std::string& assetId, PriorityEnum priority, int32_t owner) {
    // The callback may run after this function has returned, so it captures the id and the owner
    // by value. It ignores the asset it is given, which is why success and failure raise the same
    // event; a script can tell them apart with IsLoaded.
    GameResourceManager::Instance().LoadQVAsset<T>(assetId,
                                                   [assetId, owner](const AssetPtr<T>&) {
                                                       LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType,
                                                                                   kAssetPreloaded, assetId);
                                                   },
                                                   {.priority = priority});
}

/// Kinds 0 mesh, 1 texture, 2 text, 3 sound, 4 animation; any other is nothing.
void AssetPreLoadr(const std::string& assetId, int32_t kind, int32_t owner) {
    // The kind decides the C++ type under which the asset is requested. A kind outside 0 to 4
    // starts no load and therefore raises no event, so a script must not wait for one.
    switch (kind) {
        case 0: return Preload<MeshData>(assetId, PriorityEnum::Before, owner);
        case 1: return Preload<render::Texture>(assetId, PriorityEnum::Before, owner);
        case 2: return Preload<std::string>(assetId, PriorityEnum::Before, owner);
        case 3: return Preload<audio::Clip>(assetId, PriorityEnum::None, owner);
        case 4: return Preload<anim::Clip>(assetId, PriorityEnum::None, owner);
        default: return;
    }
}

/// The stamp must be a whole number, though the group is reported by its first GUID.
void ObjectListPreLoad(const std::vector<int32_t>& guids, const std::string& stamp) {
    // Only the check counts, as the parsed number is not used. It comes first, so that a bad stamp
    // throws before any of the objects is requested.
    if (!ParseNumber<int64_t>(stamp)) throw std::invalid_argument("the time stamp \"" + stamp + "\" is no number");
    ObjectsAssetCountHelper::SetPreObjAsset(guids);
}

bool IsLoaded(const std::string& assetId) {
    // Looks in the cache only and does not start a load.
    return static_cast<bool>(GameResourceManager::Instance().GetQVAssetFromCache(assetId));
}

/// The local time in milliseconds since the start of the year 1.
double GetNowMillisecond() {
    // From the start of the year 1 to the start of 1970 there are 719162 days of 86400 seconds,
    // here in milliseconds.
    constexpr int64_t kFromYearOneToUnix = 62135596800000;
    const int64_t unix = Clock::UnixMilliseconds();
    const std::time_t seconds = unix / 1000;
    std::tm local{};
    // Fills a struct of its own, where plain localtime would share a static buffer. The offset
    // from UTC that it yields includes summer time where that applies.
    localtime_r(&seconds, &local);
    // The offset is in seconds: two hours east of UTC is 7200, which adds 7200000 milliseconds.
    // The sum is around 6.4e13, far below 2 to the power of 53, so a double still holds each
    // millisecond exactly.
    return static_cast<double>(kFromYearOneToUnix + unix + int64_t{local.tm_gmtoff} * 1000);
}

}  // namespace

// ObjectPreLoad goes through a lambda that fixes the second argument to true, so that scripts pass
// the guid alone.
void BindPreloads(ScriptApi& api) {
    api.Helper()
        .Function("GetAssetSize", [] { return AssetCountHelper::GetTotalNum(); })
        .Function("GetPreLoadSize", &AssetCountHelper::GetPreLoadNum, "the requests that wait for their answer")
        .Function("LoadedSize", &AssetCountHelper::GetLoadedNum)
        .Function("AssetPreLoadr", &AssetPreLoadr,
                  "assetId, kind, owner: 0 mesh, 1 texture, 2 text, 3 sound, 4 animation; raises the event of a "
                  "loaded asset when it is done")
        .Function(
            "ObjectPreLoad", [](int32_t guid) { ObjectsAssetCountHelper::SetPreObjAsset(guid, true); },
            "guid: raises the event of an object's assets when they are there")
        .Function("ObjectListPreLoad", &ObjectListPreLoad, "guids, timeStamp: the same for all of them at once")
        .Function("IsLoaded", &IsLoaded, "assetId: it is in memory")
        .Function("GetNowMillisecond", &GetNowMillisecond, "the local time, in milliseconds since the year 1");
}

}  // namespace qv
