/*
 * Keeps two lists as text files, one entry to a line, and reads the whole file anew for each
 * operation. A change is made in memory and the whole list is written back. New entries go to the
 * end, so trimming takes from the front. A missing file reads as no list at all, which several
 * methods treat differently from an empty one.
 */
#include "resources/store/cache_server_data_util.h"

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "resources/store/per_run.h"

namespace qv {
namespace {

using Lines = CacheServerDataUtil::Lines;

// "12,abc,7" gives "12"; an entry without a comma is its own key.
std::string KeyOf(const std::string& entry) {
    return entry.substr(0, entry.find(','));
}

// Removes one entry at most: 300 lines at a limit of 300 become 299. The limit must be above zero,
// or an empty list would reach `erase`.
Lines WithRoomForOne(Lines lines, size_t limit) {
    if (lines.size() >= limit) lines.erase(lines.begin());
    return lines;
}

std::optional<Lines> LoggedIfMissing(std::optional<Lines> lines) {
    if (!lines) LogService::Log("There Is No Data Store Local");
    return lines;
}

}  // namespace

CacheServerDataUtil& CacheServerDataUtil::Instance() {
    return PerRun<CacheServerDataUtil>();
}

CacheServerDataUtil::CacheServerDataUtil() {
    PlaceFilesIn(DataFolder());
}

void CacheServerDataUtil::PlaceFilesIn(const std::filesystem::path& folder) {
    TxtPath = folder / "RecommendGamesData.txt";
    RecentSearchPath = folder / "RecentSearchData.txt";
}

std::filesystem::path IosReviewDataPath() {
    return DataFolder() / "quovale";
}

void CacheServerDataUtil::SetIosReviewDataPath() {
    if (AppConst().iosReview) PlaceFilesIn(IosReviewDataPath());
}

// `file` refers to `TxtPath` or `RecentSearchPath` itself, so when the next line moves the paths,
// the new one is read. A parameter taken by value would still name the old folder.
std::optional<Lines> CacheServerDataUtil::Read(const std::filesystem::path& file) {
    SetIosReviewDataPath();
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) return std::nullopt;
    const std::vector<std::string_view> lines = SplitLines(*text);
    // Copied into strings, because the views point into `text`, which ends with this call.
    return Lines(lines.begin(), lines.end());
}

// An entry must not contain a line break, or it would be read back as two.
void CacheServerDataUtil::Write(const std::filesystem::path& file, const Lines& lines) {
    SetIosReviewDataPath();
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    if (!WriteFileAtomically(file, text)) throw std::runtime_error("cannot write " + file.string());
}

// Gives nothing in two cases: without a file, which also resets `txtData` to none, and when the
// key is listed, which leaves `txtData` as it was.
std::optional<Lines> CacheServerDataUtil::KeysLacking(const std::string& mapBaseInfo) {
    std::optional<Lines> keys = Read(TxtPath);
    if (!keys) return txtData = std::nullopt;
    std::ranges::transform(*keys, keys->begin(), KeyOf);
    return std::ranges::count(*keys, KeyOf(mapBaseInfo)) == 0 ? keys : std::nullopt;
}

void CacheServerDataUtil::StoreData(const std::string& mapBaseInfo) {
    ReadData(mapBaseInfo);
    // Room is made before the entry is added, so a full list goes from 300 to 299 and back to 300.
    Lines entries = WithRoomForOne(Read(TxtPath).value_or(Lines{}), kMaxMaps);
    entries.push_back(mapBaseInfo);
    Write(TxtPath, entries);
    allData.clear();
    if (txtData) txtData->clear();
}

void CacheServerDataUtil::ReadData(const std::string& mapBaseInfo) {
    const std::optional<Lines> keys = KeysLacking(mapBaseInfo);
    if (!keys) return;
    if (!txtData) txtData.emplace();
    // Appends without clearing, so repeated calls list the same keys again.
    txtData->insert(txtData->end(), keys->begin(), keys->end());
}

void CacheServerDataUtil::RemoveData() {
    Write(TxtPath, WithRoomForOne(Read(TxtPath).value_or(Lines{}), kMaxMaps));
}

bool CacheServerDataUtil::IsStoreMapData(const std::string& mapBaseInfo) {
    return KeysLacking(mapBaseInfo).has_value();
}

std::optional<Lines> CacheServerDataUtil::FetchData(int num, int serverBack) {
    const std::optional<Lines> entries = LoggedIfMissing(Read(TxtPath));
    const int skipped = std::max(num, 0);
    if (!entries || skipped >= std::ssize(*entries)) return std::nullopt;
    // With entries a to e, `num` 1 and `serverBack` 2, this skips e and gives d, c. A negative
    // `num` counts as 0, and a negative `serverBack` gives an empty list.
    const auto newest = entries->rbegin() + skipped;
    return Lines(newest, newest + std::clamp<ptrdiff_t>(serverBack, 0, entries->rend() - newest));
}

int CacheServerDataUtil::FetchDataNum() {
    return static_cast<int>(Read(TxtPath).value_or(Lines{}).size());
}

void CacheServerDataUtil::StoreSearchData(const std::string& searchText) {
    // Removes an earlier copy of the text and leaves seven of eight at most, so the new one fits.
    RemoveText(searchText);
    Lines history = Read(RecentSearchPath).value_or(Lines{});
    history.push_back(searchText);
    Write(RecentSearchPath, history);
}

void CacheServerDataUtil::RemoveText(const std::string& searchText) {
    if (std::optional<Lines> history = Read(RecentSearchPath)) {
        std::erase(*history, searchText);
        Write(RecentSearchPath, WithRoomForOne(std::move(*history), kMaxSearches));
    }
}

std::optional<Lines> CacheServerDataUtil::FetchSearchData() {
    return LoggedIfMissing(Read(RecentSearchPath));
}

void CacheServerDataUtil::CleanLocalData() {
    Write(TxtPath, {});
    ClearSearchData();
    LogService::Log("==============>清理完毕");
}

void CacheServerDataUtil::ClearSearchData() {
    // Empties the file instead of deleting it.
    Write(RecentSearchPath, {});
}

}  // namespace qv
