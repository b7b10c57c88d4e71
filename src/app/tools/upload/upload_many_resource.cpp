/*
 * Turns one visit to the open-file dialog into a separate conversion and announcement for each
 * chosen file. A file that fails is reported and the loop goes on to the next. The click handler
 * is static and also serves callers without an object, so the last converted record is shared by
 * the whole process.
 */
#include "app/tools/upload/upload_many_resource.h"

#include "app/import/resource_import.h"
#include "app/tools/desktop/dll_importer.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/folders.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"

namespace qv {

void UploadManyResource::OnManyResourceBtnClick(std::string_view panel) {
    constexpr int32_t kFileCharacters = 256;
    constexpr int32_t kTitleCharacters = 64;
    // The two buffers are allocated at the lengths given in `maxFile` and `maxFileTitle`; change
    // them together, since the dialog writes into that space.
    OpenFileName ofn{.structSize = OpenFileName::kNativeSize,
                     .dlgOwner = DllImporter::GetActiveWindow(),
                     .file = std::string(kFileCharacters, '\0'),
                     .maxFile = kFileCharacters,
                     .fileTitle = std::string(kTitleCharacters, '\0'),
                     .maxFileTitle = kTitleCharacters,
                     .initialDir = ReplaceAll(ContentFolder().string(), "/", "\\"),
                     .title = LanguageUtils::GetLanguage(kTitleText),
                     .flags = OpenFileFlags::kExplorer | OpenFileFlags::kFileMustExist | OpenFileFlags::kPathMustExist |
                              OpenFileFlags::kAllowMultiSelect | OpenFileFlags::kNoChangeDir};
    // Without a choice nothing is dispatched, and the record of an earlier upload stays.
    if (!DllImporter::GetOpenFileName(ofn)) return;
    const std::vector<std::filesystem::path> chosen = DllImporter::ChosenFiles(ofn);
    const AppEventDispatcher& events = AppEventDispatcher::instance();
    // The dialog lets the author pick several files; each goes its own way.
    for (const std::filesystem::path& file : chosen) {
        LogService::Log("{0}", file.string());
        LocalFileInfoPtr converted;
        const EImportError result = ResourceImport::ConvertFile(file, converted);
        // A missing record counts as a refusal even without an error code, so the upload event
        // never carries a null record.
        if (result != EImportError::None || !converted) {
            events.Dispatch(AppEventID::UploadManyResourceShowImportError, result);
            continue;
        }
        // Stored before the dispatch, so a listener that asks `localFileInfo()` sees this file. A
        // later failure does not clear it.
        localFileInfo_ = converted;
        Node* made = panel.empty() ? nullptr : ui::LoadUiPrefab(panel);
        events.Dispatch(AppEventID::UploadManyResourceOpenUpload,
                        OpenUpload{.panel = made ? Handle<Node>(*made) : Handle<Node>(), .localFileInfo = converted});
    }
}

void UploadManyResource::Start() {
    ui::Button* button = GetNode().GetComponent<ui::Button>();
    if (!button) return;
    ManyResourceBtn = *button;
    // `resourcePanel` is read at each click, so a template set after the start still counts. The
    // handler holds `this`, which is why `OnDestroy` drops the subscription.
    click_ = button->onClick.Connect([this] { OnManyResourceBtnClick(resourcePanel); });
}

void UploadManyResource::OnDestroy() {
    click_ = {};
}

}  // namespace qv
