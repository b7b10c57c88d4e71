#include "app/tools/upload/upload_many_resource.h"

#include "app/import/resource_import.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"

namespace qv {
namespace {

/// Whatever kind the file is: a picture, a sound and a model are told by their bytes, and what is none of them may
/// still be an animation resource.
EImportError Convert(const std::filesystem::path& file, LocalFileInfoPtr& converted) {
    ResourceImport::ImportResult imported = ResourceImport::ImportFile(file);
    if (imported.error != EImportError::FileTypeError) {
        converted = std::move(imported.resource);
        return imported.error;
    }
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
