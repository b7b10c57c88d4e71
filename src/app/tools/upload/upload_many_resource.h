#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/import/upload_records.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace ui {
class Button;
}  // namespace ui

/// The editor's bulk upload: the files that the author picks are converted by the import service one by one, and
/// each is announced as ready to upload (application event 20) or as refused with its import error (event 19). As a
/// behaviour it is the click of the button on its own object; the console's `:upload` runs the same click.
class UploadManyResource final : public Behaviour {
public:
    /// Event 20's data: the upload panel made for the file, if a template was given, and the converted file's record.
    struct OpenUpload {
        Handle<Node> panel;
        LocalFileInfoPtr localFileInfo;
    };

    /// Text of the dialog's title.
    static constexpr int32_t kTitleText = 80006;

    /// The button on the same object, taken when the object starts.
    Handle<ui::Button> ManyResourceBtn;
    /// The interface template of the upload panel, made for each file that converts; none for no panel.
    std::string resourcePanel;

    /// Shows the open-file dialog, in the built-in content's folder, and converts and announces each file chosen,
    /// with a new panel of the template `panel` for each that converts.
    static void OnManyResourceBtnClick(std::string_view panel = {});
    /// The record of the last file converted.
    static const LocalFileInfoPtr& localFileInfo() { return localFileInfo_; }

private:
    void Start() override;
    void OnDestroy() override;

    Subscription click_;
    static inline LocalFileInfoPtr localFileInfo_;
};

}  // namespace qv
