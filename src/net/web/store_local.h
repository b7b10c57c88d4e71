#pragma once

#include <optional>
#include <string>

#include "core/scene_format/records/index_records.h"

/// What players of local games and of the editor's test runs have saved: one JSON file per map in the data folder's
/// "Store", with an entry per account. The editor's files lie apart, so that test data is never uploaded, and there a
/// map may also be named by its name, since the maps that it edits are mostly unpublished.
namespace qv::StoreLocal {

bool IsExistMapGuidFile(const std::string& mapGuid);

/// The signed-in user's entry.
std::optional<TStoreLocalInfo> GetStoreLocalInfo(const std::string& mapGuid);

/// Replaces the account's entry and keeps the others. False if that could not be written.
bool SaveStoreLocalInfo(const std::string& mapGuid, const std::string& account, const TStoreLocalInfo& info);

/// Removes the signed-in user's entry, and the file with the last one.
void DeleteStoreLocalInfo(const std::string& mapGuid);

}  // namespace qv::StoreLocal
