#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/import/upload_records.h"
#include "net/protocol/records/resource.h"

namespace qv::ResourceImport {

using FileListCallback = std::function<void(const std::vector<proto::FileBaseInfo>&)>;

/// The account's own uploads of a type whose names hold `search`; no answer after a network error.
void GetResourceList(EAssetType type, FileListCallback callback, const std::string& search);
/// A search among all shown uploads; an empty list after a network error.
void GetResourceListSearch(EAssetType type, FileListCallback callback, const std::string& search);
/// Whether the entity's resources include other creators' and trial ones, and which are on trial.
void CheckResourceCopyright(
    QVEntity* entity, std::function<void(bool trial, bool hasOther, const std::vector<int64_t>& trialList)> callback);
/// Whether the store has the goods that the entity's subtree names.
void CheckCopyright(QVEntity* entity, std::function<void(bool)> callback);
/// Tells the file service, over the next frames, which uploaded resources an uploaded entity uses.
void CollectDependGuid(const LocalFileInfoPtr& resource);

/// The file names that an entity's subtree uses, without "qvid://", each once.
std::vector<std::string> DependFileNames(const QVEntity& entity);

}  // namespace qv::ResourceImport
