#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv {

/// What a file dialog is asked to show.
struct FileDialogRequest {
    std::string title;
    /// Where it starts; the dialog's own choice when empty.
    std::filesystem::path initialDir;
    /// Pairs of a name and its patterns ("*.png;*.jpg"), in order.
    std::vector<std::pair<std::string, std::string>> filters;
    /// Several files may be chosen (opening only).
    bool multiple = false;
    /// The name offered when saving.
    std::string suggestedName;
};

/// The desktop's file dialogs, behind a seam that tests replace. Main thread only: a dialog blocks its caller until
/// it is closed, as a modal dialog does.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    /// The files chosen to open, or nothing when the dialog was closed without a choice or none can be shown.
    virtual std::optional<std::vector<std::filesystem::path>> Open(const FileDialogRequest& request) = 0;
    /// The file name confirmed for saving, or nothing as for `Open`.
    virtual std::optional<std::filesystem::path> Save(const FileDialogRequest& request) = 0;

    /// The dialogs in use: the desktop's own unless a test has set others.
    static FileDialogs& Current();
    /// Replaces the dialogs until it is called again with none.
    static void Use(FileDialogs* dialogs);
    /// The desktop's own dialogs: those of the desktop portal over D-Bus where one runs, else those of GTK. None can
    /// be shown without a display.
    static FileDialogs& Desktop();
};

}  // namespace qv
