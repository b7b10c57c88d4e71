#pragma once

#include <cstdint>
#include <filesystem>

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

    /// Text of the dialog's title.
    static constexpr int32_t kTitleText = 80006;

    /// Shows the open-file dialog, in the built-in content's folder, and converts and announces each file chosen.
    static void OnManyResourceBtnClick();
    /// The record of the last file converted.
    static const LocalFileInfoPtr& localFileInfo() { return localFileInfo_; }

private:
    static inline LocalFileInfoPtr localFileInfo_;
};

}  // namespace qv
