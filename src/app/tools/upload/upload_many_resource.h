#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "app/import/upload_records.h"

namespace qv {

/// The editor's bulk upload: the files that the author picks are converted by the import service one by one, and
/// each is announced as ready to upload (application event 20) or as refused with its import error (event 19).
class UploadManyResource {
public:
    /// Event 20's data: the converted file's record. The editor has no upload panel, so none comes with it.
    struct OpenUpload {
        LocalFileInfoPtr localFileInfo;
    };

    /// What the open-file dialog answers: the files picked, or none when it was cancelled. On this desktop the
    /// editor's console is the dialog.
    static inline std::function<std::vector<std::filesystem::path>()> openFileDialog;

    /// Asks the dialog, and converts and announces each file that it gives.
    static void OnManyResourceBtnClick();
    /// The record of the last file converted.
    static const LocalFileInfoPtr& localFileInfo() { return localFileInfo_; }

private:
    static inline LocalFileInfoPtr localFileInfo_;
};

}  // namespace qv
