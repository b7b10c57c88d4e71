#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

/// The record that the open-file and save-file dialogs are filled from and answer into, in the desktop's common
/// layout. Texts that hold several values separate them by '\0'.
struct OpenFileName {
    /// The record's size in the common 64-bit layout.
    static constexpr int32_t kNativeSize = 152;

    int32_t structSize = 0;
    intptr_t dlgOwner = 0;
    intptr_t instance = 0;
    /// Pairs of a name and its patterns, each ended by '\0': "Pictures\0*.png;*.jpg\0".
    std::string filter;
    std::string customFilter;
    int32_t maxCustFilter = 0;
    /// One-based index of the filter chosen.
    int32_t filterIndex = 0;
    /// In: a suggested name. Out: the chosen path; with several files, their folder and then each name, each ended
    /// by '\0'.
    std::string file;
    /// The characters that `file` may take, its closing '\0' included.
    int32_t maxFile = 0;
    /// Out: the chosen file's name without its folder.
    std::string fileTitle;
    int32_t maxFileTitle = 0;
    std::string initialDir;
    std::string title;
    int32_t flags = 0;
    /// Out: where the name begins in `file`, and its extension (0 when it has none).
    int16_t fileOffset = 0;
    int16_t fileExtension = 0;
    std::string defExt;
    intptr_t custData = 0;
    intptr_t hook = 0;
    std::string templateName;
    intptr_t reservedPtr = 0;
    int32_t reservedInt = 0;
    int32_t flagsEx = 0;
};

/// The flags of `OpenFileName` that the dialogs heed; the others are kept for the record's sake.
namespace OpenFileFlags {
constexpr int32_t kOverwritePrompt = 0x2;
constexpr int32_t kNoChangeDir = 0x8;
constexpr int32_t kAllowMultiSelect = 0x200;
constexpr int32_t kPathMustExist = 0x800;
constexpr int32_t kFileMustExist = 0x1000;
constexpr int32_t kExplorer = 0x80000;
}  // namespace OpenFileFlags

/// The editor's bindings of the desktop's dialogs and windows.
namespace DllImporter {

/// Shows the open-file dialog for the record and fills in its answer: true when the user chose a file. A choice that
/// does not fit in `maxFile` characters answers false, as cancelled.
bool GetOpenFileName(OpenFileName& ofn);
/// The same for saving: true when the user confirmed a file name.
bool GetSaveFileName(OpenFileName& ofn);
bool GetOFN(OpenFileName& ofn);
bool GetSFN(OpenFileName& ofn);
/// The program's window, which a dialog belongs to; 0 when it has none.
intptr_t GetActiveWindow();

/// The files of an answered record: the one path, or each name of several joined to their folder.
std::vector<std::filesystem::path> ChosenFiles(const OpenFileName& ofn);

}  // namespace DllImporter
}  // namespace qv
