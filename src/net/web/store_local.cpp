/*
 * Saved player data is kept in one JSON file per map, as a list of accounts with their entries.
 * FileOf turns a map GUID into a path, or an empty path if the GUID is not acceptable. Saving and
 * deleting read the whole file, change one account's entry and write everything back, so the other
 * accounts keep theirs. Lookup and deletion use the signed-in user, while saving takes the account
 * from its caller.
 */
#include "net/web/store_local.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::StoreLocal {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Entries = OrderedMap<std::string, TStoreLocalInfo>;

/// A map name that can stand as a file name: nothing that would name another folder or a device.
bool IsPlainMapName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 name would be
        // negative there, fall below 0x20 and have the name refused.
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

/// Empty unless the GUID is a number, which also keeps it from naming another folder. The editor files its maps by
/// name as well.
fs::path FileOf(const std::string& mapGuid) {
    if (CoreFunction::IsStudioAppType()) {
        const fs::path folder = DataFolder() / "Store/Editor";
        // A number is tried first, so a map whose name is a number shares the file of the map with
        // that id.
        if (const auto id = ParseNumber<int64_t>(mapGuid)) return folder / fmt::format("{}.store", *id);
        return IsPlainMapName(mapGuid) ? folder / (mapGuid + ".store") : fs::path();
    }
    const auto id = ParseNumber<int64_t>(mapGuid);
    return id ? DataFolder() / "Store" / fmt::format("{}.store", *id) : fs::path();
}

// No text gives no entries and logs nothing. A JSON error is logged, and the entries read before
// it are still returned. If an account occurs twice, the later entry wins.
Entries Read(const fs::path& file) {
    Entries entries;
    const std::optional<std::string> text = ReadTextFile(file);
    try {
        const Json list = text ? Json::parse(*text).at("storeLocalInfo") : Json::array();
        for (const Json& entry : list) {
            const Json& info = entry.at("storeLocalInfoCla");
            // A key that is absent takes the default given here, but one of the wrong type throws
            // and ends the reading.
            entries[entry.at("userId")] = {info.value("storeLocalTime", ""), info.value("storeLocalSign", ""),
                                           info.value("storeLocalRankParam", uint64_t{0}),
                                           info.value("storeLocalData", "")};
        }
    } catch (const Json::exception& error) {
        LogService::LogError("Cannot read {0}: {1}", file.string(), error.what());
    }
    return entries;
}

// Fields without a value are written as empty text, so Read brings them back as empty strings and
// not as absent ones.
bool Write(const fs::path& file, const Entries& entries) {
    Json list = Json::array();
    for (const auto& [account, info] : entries) {
        const Json fields{{"storeLocalTime", info.storeLocalTime.value_or("")},
                          {"storeLocalSign", info.storeLocalSign.value_or("")},
                          {"storeLocalRankParam", info.storeLocalRankParam},
                          {"storeLocalData", info.storeLocalData.value_or("")}};
        list.push_back({{"userId", account}, {"storeLocalInfoCla", fields}});
    }
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; by
    // default dump would throw on them. The -1 keeps the JSON on one line.
    return WriteFileAtomically(file,
                               Json{{"storeLocalInfo", list}}.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

bool IsExistMapGuidFile(const std::string& mapGuid) {
    std::error_code ignored;
    // An empty path is no regular file, so an unacceptable GUID gives false. The error code
    // overload reports a failure without throwing.
    return fs::is_regular_file(FileOf(mapGuid), ignored);
}

std::optional<TStoreLocalInfo> GetStoreLocalInfo(const std::string& mapGuid) {
    const Entries entries = Read(FileOf(mapGuid));
    const TStoreLocalInfo* info = entries.Find(AppConst().UserId);
    return info ? std::optional(*info) : std::nullopt;
}

bool SaveStoreLocalInfo(const std::string& mapGuid, const std::string& account, const TStoreLocalInfo& info) {
    const fs::path file = FileOf(mapGuid);
    Entries entries = Read(file);
    entries[account] = info;
    // The empty path is tested first, so Write is not called for a GUID that has no file.
    return !file.empty() && Write(file, entries);
}

void DeleteStoreLocalInfo(const std::string& mapGuid) {
    const fs::path file = FileOf(mapGuid);
    Entries entries = Read(file);
    entries.Remove(AppConst().UserId);
    std::error_code ignored;
    // Also true when there was no file to read; removing one that does not exist is no error.
    if (entries.Empty()) {
        fs::remove(file, ignored);
    } else if (!Write(file, entries)) {
        LogService::LogError("Cannot write {0}", file.string());
    }
}

}  // namespace qv::StoreLocal
