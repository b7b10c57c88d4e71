#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// The data folder of the store-review mode, in which the lobby's lists and the maps lie apart from the usual ones.
std::filesystem::path IosReviewDataPath();

/// Two small text files that the lobby's scripts keep: the maps that they have seen, and the latest search texts.
/// Each line is an entry, the oldest first. A map's key is what stands before the first comma of its entry.
/// Throws std::runtime_error if a file cannot be written.
class CacheServerDataUtil {
public:
    using Lines = std::vector<std::string>;

    static constexpr size_t kMaxMaps = 300;
    static constexpr size_t kMaxSearches = 8;

    static CacheServerDataUtil& Instance();

    CacheServerDataUtil();

    /// Appends the entry, even if its key is listed.
    void StoreData(const std::string& mapBaseInfo);
    /// Appends all keys to `txtData`, unless the entry's key is among them.
    void ReadData(const std::string& mapBaseInfo);
    /// Drops the oldest entry of a full list.
    void RemoveData();
    /// Whether there is a list and the entry's key is not yet in it.
    bool IsStoreMapData(const std::string& mapBaseInfo);
    /// Up to `serverBack` entries, the newest first, after skipping the `num` newest. Nothing if that skips them all.
    std::optional<Lines> FetchData(int num, int serverBack);
    int FetchDataNum();

    /// Makes the text the newest of the history.
    void StoreSearchData(const std::string& searchText);
    /// Also drops the oldest text of a full history.
    void RemoveText(const std::string& searchText);
    /// Nothing if no history was ever written.
    std::optional<Lines> FetchSearchData();

    /// Empties both files.
    void CleanLocalData();
    void ClearSearchData();

    /// In the store-review mode, moves both paths to that mode's folder. Every operation starts with this.
    void SetIosReviewDataPath();

    std::filesystem::path TxtPath;
    std::filesystem::path RecentSearchPath;
    /// None once an operation has found no list.
    std::optional<Lines> txtData = Lines{};
    /// The scripts' own, by key; storing an entry empties it.
    std::map<std::string, std::string> allData;
    /// The scripts' own; nothing here reads or writes it.
    std::optional<Lines> newGuid;

private:
    void PlaceFilesIn(const std::filesystem::path& folder);
    std::optional<Lines> Read(const std::filesystem::path& file);
    void Write(const std::filesystem::path& file, const Lines& lines);
    /// The keys of the list, if there is one and it lacks the entry's.
    std::optional<Lines> KeysLacking(const std::string& mapBaseInfo);
};

}  // namespace qv
