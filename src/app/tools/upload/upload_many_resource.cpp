#include "app/tools/upload/upload_many_resource.h"

#include "app/import/resource_import.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"

namespace qv {
namespace {

/// A picture, or else an animation resource: the import tells which a file is.
EImportError Convert(const std::filesystem::path& file, LocalFileInfoPtr& converted) {
    const EImportError asPicture = ResourceImport::ConvertFile(file, EAssetType::Texture2D, converted);
    if (asPicture != EImportError::FileTypeError) return asPicture;
    return ResourceImport::ConvertFile(file, EAssetType::AnimationClip, converted);
}

}  // namespace

void UploadManyResource::OnManyResourceBtnClick() {
    const std::vector<std::filesystem::path> chosen =
        openFileDialog ? openFileDialog() : std::vector<std::filesystem::path>{};
    const AppEventDispatcher& events = AppEventDispatcher::instance();
    // The dialog lets the author pick several files; each goes its own way.
    for (const std::filesystem::path& file : chosen) {
        LogService::Log("{0}", file.string());
        LocalFileInfoPtr converted;
        const EImportError result = Convert(file, converted);
        if (result != EImportError::None || !converted) {
            events.Dispatch(AppEventID::UploadManyResourceShowImportError, result);
            continue;
        }
        localFileInfo_ = converted;
        events.Dispatch(AppEventID::UploadManyResourceOpenUpload, OpenUpload{.localFileInfo = converted});
    }
}

}  // namespace qv
