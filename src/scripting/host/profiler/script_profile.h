#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_format/records/script_records.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/signal.h"

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// How much time each script costs. The framework fills the tables and the developer console shows them; a client
/// can ask the room server for its table. An owner, column or GUID that does not exist throws std::out_of_range.
class LuaProfilerHelper {
public:
    enum class SortType : int32_t { CostTime = 0, Name = 1 };
    using Table = OrderedMap<int32_t, LuaScrptInfo>;

    /// The frames between two refreshes of the console.
    static constexpr int32_t freshClkCount = 60;

    /// Assign `{}` to get the start-up values back.
    static LuaProfilerHelper& Instance();

    /// The server world's scripts, then the client world's.
    std::array<Table, 2> dics;
    /// By world and column: true for names ascending, and for times descending.
    std::array<std::array<bool, 2>, 2> SortState{{{true, true}, {true, true}}};
    SortType curSerSelectedType = SortType::Name;
    SortType curCliSelectedType = SortType::Name;
    /// A client wants the server's table.
    bool hasRequest = false;
    /// The framework times scripts only while this is set.
    bool profilerOpen = false;
    bool isSorting = false;
    /// Updates until the server's table is sent again.
    int32_t curClkCount = 0;
    /// Emitted by SelectColumn, once the table has been sorted.
    Signal<int32_t /*owner*/, SortType> SortStatusChanged;

    /// For a script that is listed already, sets only its time.
    void AddProfilerInfoFromLua(int32_t guid, int32_t owner, std::string_view name, float time);
    void RemoveProfilerInfoFromLua(int32_t guid, int32_t owner);
    void GetStartTime(int32_t owner, int32_t guid);
    /// Charges the script with the seconds since GetStartTime.
    void GetEndTimeAndElapsed(int32_t owner, int32_t guid);
    void ResetElapsedtimes();
    void ClearInfos() { dics = {}; }

    /// The last two pieces of a dotted path. Throws std::invalid_argument if it has no dot.
    static std::string GetScriptName(std::string_view name);

    /// What a click on a column does: flips its direction, selects it and sorts by it.
    void SelectColumn(int32_t owner, SortType type);
    void UpdateCurSortInfo(int32_t owner, SortType type);
    void SortDicBy(int32_t owner, SortType type);
    /// Sorts both tables by their selected columns.
    void FreshScriptInfos();

    void ReciveRequest(bool isRequesting);
    /// On a client, takes the server's rows; a row that came as none is passed over.
    void ReciveInfos(const std::vector<std::optional<LuaScrptInfo>>& infos);
    /// Sends the server's table to every player.
    void PackSerScrptInfos();
    /// On each update of the server world.
    void Update();

private:
    Table& TableOf(int32_t owner);
    LuaScrptInfo& RecordOf(int32_t owner, int32_t guid);
    bool& DirectionOf(int32_t owner, SortType type);
};

void BindScriptProfile(lua::Binder& binder);

}  // namespace qv
