/*
 * Exposes the locally cached map lists and recent searches to the application's Lua as one table.
 * Every entry goes to the same singleton, so paths and lists set through the properties are the
 * ones the functions then work on. Fetches report through a callback that gets the lines and their
 * count, and each fetch is also bound in a form without a callback.
 */
#include "app/shell/bindings/bindings.h"
#include "resources/store/cache_server_data_util.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using Lines = CacheServerDataUtil::Lines;
/// A page goes back with its size. A script may pass no function, and then gets nothing.
using OnLines = std::function<void(Lines, int)>;

// No list and an empty list differ: without a list the callback is not called at all, while an
// empty one calls it with a count of 0. Three lines arrive as (lines, 3).
void Answer(const OnLines& callBack, const std::optional<Lines>& lines) {
    if (callBack && lines) callBack(*lines, static_cast<int>(lines->size()));
}

CacheServerDataUtil& Lists() {
    return CacheServerDataUtil::Instance();
}

}  // namespace

void BindCacheServerDataUtil(lua::Binder& binder) {
    // The getters return copies, so a script that edits the table it got from txtData, allData or
    // newGuid must assign it back for the change to count. txtData and newGuid may also be set to
    // nil, which leaves them without a list.
    binder.Table("CacheServerDataUtil", lua::Audience::Application)
        .StaticProperty(
            "TxtPath", [] { return Lists().TxtPath.string(); }, [](const std::string& path) { Lists().TxtPath = path; })
        .StaticProperty(
            "RecentSearchPath", [] { return Lists().RecentSearchPath.string(); },
            [](const std::string& path) { Lists().RecentSearchPath = path; })
        .StaticProperty(
            "txtData", [] { return Lists().txtData; },
            [](std::optional<Lines> keys) { Lists().txtData = std::move(keys); })
        .StaticProperty(
            "allData", [] { return Lists().allData; },
            [](std::map<std::string, std::string> data) { Lists().allData = std::move(data); })
        .StaticProperty(
            "newGuid", [] { return Lists().newGuid; },
            [](std::optional<Lines> guids) { Lists().newGuid = std::move(guids); })
        .Function("StoreData", [](const std::string& mapBaseInfo) { Lists().StoreData(mapBaseInfo); })
        .Function("ReadData", [](const std::string& mapBaseInfo) { Lists().ReadData(mapBaseInfo); })
        .Function("RemoveData", [] { Lists().RemoveData(); })
        .Function("IsStoreMapData", [](const std::string& mapBaseInfo) { return Lists().IsStoreMapData(mapBaseInfo); })
        .Function("FetchData", [](int num, int serverBack,
                                  const OnLines& callBack) { Answer(callBack, Lists().FetchData(num, serverBack)); })
        .Function("FetchData", [](int num, int serverBack) { std::ignore = Lists().FetchData(num, serverBack); })
        .Function("FetchDataNum",
                  [](const std::function<void(int)>& callBack) {
                      // The count is fetched before the callback is tested, so the fetch runs even
                      // when the script passes nil.
                      const int count = Lists().FetchDataNum();
                      if (callBack) callBack(count);
                  })
        .Function("FetchDataNum", [] { std::ignore = Lists().FetchDataNum(); })
        .Function("StoreSearchData", [](const std::string& searchText) { Lists().StoreSearchData(searchText); })
        .Function("RemoveText", [](const std::string& searchText) { Lists().RemoveText(searchText); })
        .Function("FetchSearchData", [](const OnLines& callBack) { Answer(callBack, Lists().FetchSearchData()); })
        .Function("FetchSearchData", [] { std::ignore = Lists().FetchSearchData(); })
        .Function("CleanLocalData", [] { Lists().CleanLocalData(); })
        .Function("ClearSearchData", [] { Lists().ClearSearchData(); })
        .Function("SetIosReviewDataPath", [] { Lists().SetIosReviewDataPath(); });
}

}  // namespace qv
