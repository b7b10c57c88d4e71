/*
 * Holds a cost table for each of the two worlds, in one shared instance. Scripts are added with a
 * first time, then charged between a start and an end call, and the tables are re-sorted in place
 * by the column selected for their world. On a server, a client's request sets a flag that makes
 * Update send the server's table at intervals; on a client, the rows that arrive are merged into
 * its own copy of that table.
 */
#include "scripting/host/profiler/script_profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"
#include "net/room/messages/script_messages.h"
#include "net/room/output_msg_system.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

constexpr int32_t kUpdatesBetweenAnswers = 30;

// The subtraction is unsigned, so an owner below SERVER_OWNER wraps to a huge index, which at()
// refuses with std::out_of_range just as it does one that is too high.
size_t IndexOf(int32_t owner) {
    return static_cast<size_t>(owner) - SERVER_OWNER;
}

std::vector<LuaScrptInfo> RecordsOf(const LuaProfilerHelper::Table& table) {
    std::vector<LuaScrptInfo> records;
    for (const auto& [guid, record] : table) records.push_back(record);
    return records;
}

/// A member function of the one instance, as a function without the object.
template <class... Parameters>
auto OfInstance(void (LuaProfilerHelper::*method)(Parameters...)) {
    return [method](Parameters... arguments) { (LuaProfilerHelper::Instance().*method)(arguments...); };
}

}  // namespace

LuaProfilerHelper& LuaProfilerHelper::Instance() {
    static LuaProfilerHelper helper;
    return helper;
}

LuaProfilerHelper::Table& LuaProfilerHelper::TableOf(int32_t owner) {
    return dics.at(IndexOf(owner));
}

LuaScrptInfo& LuaProfilerHelper::RecordOf(int32_t owner, int32_t guid) {
    LuaScrptInfo* record = TableOf(owner).Find(guid);
    if (!record) throw std::out_of_range(fmt::format("the profiler has no script {}", guid));
    return *record;
}

bool& LuaProfilerHelper::DirectionOf(int32_t owner, SortType type) {
    return SortState.at(IndexOf(owner)).at(static_cast<size_t>(type));
}

void LuaProfilerHelper::AddProfilerInfoFromLua(int32_t guid, int32_t owner, std::string_view name, float time) {
    // GetScriptName runs before TryAdd looks for the GUID, so the name needs its dot even when the
    // script is listed already.
    TableOf(owner).TryAdd(guid, LuaScrptInfo{.guid = guid, .owner = owner, .name = GetScriptName(name)});
    RecordOf(owner, guid).elapsedtime = time;
}

void LuaProfilerHelper::RemoveProfilerInfoFromLua(int32_t guid, int32_t owner) {
    // Checked here because TableOf would throw: removing from an unknown owner does nothing.
    if (IndexOf(owner) < dics.size()) TableOf(owner).Remove(guid);
}

void LuaProfilerHelper::GetStartTime(int32_t owner, int32_t guid) {
    RecordOf(owner, guid).startime = static_cast<float>(Clock::RealTime());
}

void LuaProfilerHelper::GetEndTimeAndElapsed(int32_t owner, int32_t guid) {
    LuaScrptInfo& record = RecordOf(owner, guid);
    record.endtime = static_cast<float>(Clock::RealTime());
    // Adds to the total rather than replacing it, until ResetElapsedtimes. The start is left as it
    // was, so each end needs its own start: a start at 10.0 and an end at 10.5 charge 0.5, and a
    // second end at 11.0 would charge 1.0 more.
    record.elapsedtime += record.endtime - record.startime;
}

void LuaProfilerHelper::ResetElapsedtimes() {
    for (Table& table : dics) {
        for (auto& [guid, record] : table) record.elapsedtime = 0;
    }
}

std::string LuaProfilerHelper::GetScriptName(std::string_view name) {
    const auto pieces = SplitText(name, ".");
    if (pieces.size() < 2) throw std::invalid_argument(fmt::format("\"{}\" is no script path", name));
    return fmt::format("{0}.{1}", pieces[pieces.size() - 2], pieces.back());
}

void LuaProfilerHelper::SelectColumn(int32_t owner, SortType type) {
    // The flip comes first because SortDicBy reads the direction. All directions start as true, so
    // the first click on Name sorts descending, and the second ascending.
    UpdateCurSortInfo(owner, type);
    SortDicBy(owner, type);
    SortStatusChanged.Emit(owner, type);
}

void LuaProfilerHelper::UpdateCurSortInfo(int32_t owner, SortType type) {
    // An unknown owner or column throws here, before the selection below is touched; past this
    // line, an owner other than the server is the client.
    DirectionOf(owner, type) = !DirectionOf(owner, type);
    (owner == SERVER_OWNER ? curSerSelectedType : curCliSelectedType) = type;
}

void LuaProfilerHelper::SortDicBy(int32_t owner, SortType type) {
    const bool isDefault = DirectionOf(owner, type);
    std::vector<LuaScrptInfo> records = RecordsOf(TableOf(owner));
    // Gives the default order: names ascending, times descending, so 1, 3, 2 become 3, 2, 1.
    // strong_order ranks every float, NaN included, which a plain comparison would not, and the
    // sort needs a consistent order.
    std::ranges::stable_sort(records, [type](const LuaScrptInfo& a, const LuaScrptInfo& b) {
        return type == SortType::Name ? a.name < b.name : std::is_gt(std::strong_order(a.elapsedtime, b.elapsedtime));
    });
    if (!isDefault) std::ranges::reverse(records);
    // The table keeps the order of insertion, so it is emptied and filled again from the sorted
    // copies.
    TableOf(owner).Clear();
    for (const LuaScrptInfo& record : records) TableOf(owner).TryAdd(record.guid, record);
}

void LuaProfilerHelper::FreshScriptInfos() {
    SortDicBy(SERVER_OWNER, curSerSelectedType);
    SortDicBy(CLIENT_OWNER, curCliSelectedType);
}

void LuaProfilerHelper::ReciveRequest(bool isRequesting) {
    hasRequest = isRequesting;
    profilerOpen = true;
}

void LuaProfilerHelper::ReciveInfos(const std::vector<std::optional<LuaScrptInfo>>& infos) {
    if (!CoreFunction::IsClientAppType()) return;
    for (const std::optional<LuaScrptInfo>& record : infos) {
        // A row replaces the one with its GUID or adds a new one; rows that the message lacks stay
        // in the table.
        if (record) TableOf(SERVER_OWNER)[record->guid] = *record;
    }
}

void LuaProfilerHelper::PackSerScrptInfos() {
    std::vector<std::optional<LuaScrptInfo>> infos;
    for (const auto& [guid, record] : TableOf(SERVER_OWNER)) infos.emplace_back(record);
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_LuaScrptProfilerMsg{std::move(infos)});
}

void LuaProfilerHelper::Update() {
    if (!hasRequest) return;
    // The count is set to 30 and lowered in the same update, so while a request stands the table
    // goes out on updates 1, 31, 61 and so on. Without a request the count stands still.
    if (curClkCount <= 0) {
        PackSerScrptInfos();
        curClkCount = kUpdatesBetweenAnswers;
    }
    --curClkCount;
}

void BindScriptProfile(lua::Binder& binder) {
    using Self = LuaProfilerHelper;
    // The variables below are bound by address, so they must stay members of this one instance.
    // Note that adding and removing take the GUID first, but the timing calls take the owner
    // first.
    Self& helper = Self::Instance();
    binder.Table("LuaProfilerHelper", lua::Audience::All)
        .Function("AddProfilerInfoFromLua", OfInstance(&Self::AddProfilerInfoFromLua), "guid, owner, name, time")
        .Function("RemoveProfilerInfoFromLua", OfInstance(&Self::RemoveProfilerInfoFromLua), "guid, owner")
        .Function("GetStartTime", OfInstance(&Self::GetStartTime), "owner, guid")
        .Function("GetEndTimeAndElapsed", OfInstance(&Self::GetEndTimeAndElapsed), "owner, guid")
        .Function("ClearInfos", OfInstance(&Self::ClearInfos))
        .Function("ResetElapsedtimes", OfInstance(&Self::ResetElapsedtimes))
        .Function("FreshScriptInfos", OfInstance(&Self::FreshScriptInfos))
        .Function("SortDicBy", OfInstance(&Self::SortDicBy), "owner, column")
        .Function("UpdateCurSortInfo", OfInstance(&Self::UpdateCurSortInfo), "owner, column")
        .Function("PackSerScrptInfos", OfInstance(&Self::PackSerScrptInfos))
        .Function("GetScriptName", &Self::GetScriptName)
        .StaticProperty("freshClkCount", [] { return Self::freshClkCount; })
        .Variable("curSerSelectedType", &helper.curSerSelectedType)
        .Variable("curCliSelectedType", &helper.curCliSelectedType)
        .Variable("hasRequest", &helper.hasRequest)
        .Variable("profilerOpen", &helper.profilerOpen)
        .Variable("isSorting", &helper.isSorting)
        .Variable("curClkCount", &helper.curClkCount);
}

}  // namespace qv
