/*
 * Serves file dialog calls in the style of the Windows common dialogs through the current
 * FileDialogs. The caller's record is translated into a request, the dialog runs, and the choice
 * is written back into the same record as text with offsets into it. ChosenFiles later splits that
 * text into paths. The result is false when nothing was chosen or the answer cannot be put into
 * the record.
 */
#include "app/tools/desktop/dll_importer.h"

#include <algorithm>

#include "app/tools/desktop/file_dialogs.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/render/renderer.h"

namespace qv::DllImporter {
namespace {

/// The texts of a '\0'-separated list, up to its first empty one.
std::vector<std::string> Items(std::string_view list) {
    // "a\0b\0\0c" gives a and b: the empty item ends the list and what follows is ignored.
    std::vector<std::string> items;
    while (!list.empty()) {
        const size_t end = list.find('\0');
        const std::string_view item = list.substr(0, end);
        if (item.empty()) break;
        items.emplace_back(item);
        // The last item may lack its '\0'. Without this stop, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return items;
}

FileDialogRequest RequestOf(const OpenFileName& ofn, bool opening) {
    // Several files are allowed only when opening, even if the flag is set for a save.
    FileDialogRequest request{.title = ofn.title,
                              .initialDir = ReplaceAll(ofn.initialDir, "\\", "/"),
                              .multiple = opening && (ofn.flags & OpenFileFlags::kAllowMultiSelect) != 0};
    const std::vector<std::string> filter = Items(ofn.filter);
    // The filter list alternates a label and its patterns; a last label without patterns is
    // dropped.
    for (size_t index = 0; index + 1 < filter.size(); index += 2)
        request.filters.emplace_back(filter[index], filter[index + 1]);
    const std::vector<std::string> suggested = Items(ofn.file);
    if (!suggested.empty()) request.suggestedName = suggested.front();
    // defExt is given without its dot: "level" with "map" becomes "level.map", while "level.txt"
    // is kept.
    if (!request.suggestedName.empty() && !ofn.defExt.empty() &&
        std::filesystem::path(request.suggestedName).extension().empty()) {
        request.suggestedName += "." + ofn.defExt;
    }
    return request;
}

/// Writes the answer into the record, as the common dialogs do; false when it does not fit.
bool Answer(OpenFileName& ofn, std::vector<std::filesystem::path> files) {
    if (files.empty()) return false;
    std::string text;
    if (files.size() == 1) {
        text = files.front().string();
        const std::string name = files.front().filename().string();
        // For "/maps/a.txt" the name starts at 6 and the extension at 8. Both fields are 16 bits
        // wide, so longer offsets are capped at INT16_MAX.
        ofn.fileOffset = static_cast<int16_t>(std::min<size_t>(text.size() - name.size(), INT16_MAX));
        const size_t dot = name.rfind('.');
        ofn.fileExtension =
            dot == std::string::npos ? 0 : static_cast<int16_t>(std::min<size_t>(ofn.fileOffset + dot + 1, INT16_MAX));
    } else {
        // Several files of one folder: the folder, then each name, each ended by '\0'.
        const std::filesystem::path folder = files.front().parent_path();
        // The text has room for one folder only, so files from different folders cannot be
        // expressed in it.
        if (!std::ranges::all_of(files, [&](const auto& file) { return file.parent_path() == folder; })) {
            LogService::LogError("the files chosen together are not in one folder");
            return false;
        }
        // a.txt and b.txt in "/maps" become "/maps\0a.txt\0b.txt\0", with fileOffset 6 at the
        // first name.
        text = folder.string();
        ofn.fileOffset = static_cast<int16_t>(std::min<size_t>(text.size() + 1, INT16_MAX));
        ofn.fileExtension = 0;
        for (const std::filesystem::path& file : files) text += '\0' + file.filename().string();
        text += '\0';
    }
    // The closing '\0' counts too.
    if (ofn.maxFile <= 0 || text.size() + 1 > static_cast<size_t>(ofn.maxFile)) {
        LogService::LogError("the chosen file's name does not fit in the dialog's {0} characters", ofn.maxFile);
        return false;
    }
    ofn.file = std::move(text);
    const std::string title = files.front().filename().string();
    // A title that does not fit is left empty and does not fail the call.
    ofn.fileTitle = ofn.maxFileTitle > 0 && title.size() + 1 <= static_cast<size_t>(ofn.maxFileTitle) ? title : "";
    return true;
}

}  // namespace

bool GetOpenFileName(OpenFileName& ofn) {
    std::optional<std::vector<std::filesystem::path>> chosen = FileDialogs::Current().Open(RequestOf(ofn, true));
    // The dialog itself lets only existing files be chosen; what is gone by the time it is read is the caller's.
    if (!chosen) return false;
    return Answer(ofn, std::move(*chosen));
}

bool GetSaveFileName(OpenFileName& ofn) {
    std::optional<std::filesystem::path> chosen = FileDialogs::Current().Save(RequestOf(ofn, false));
    if (!chosen) return false;
    std::filesystem::path file = std::move(*chosen);
    // The user may type a name without an extension, so the default is applied again to the
    // answer.
    if (!ofn.defExt.empty() && file.extension().empty()) file += "." + ofn.defExt;
    return Answer(ofn, {std::move(file)});
}

bool GetOFN(OpenFileName& ofn) {
    return GetOpenFileName(ofn);
}

bool GetSFN(OpenFileName& ofn) {
    return GetSaveFileName(ofn);
}

intptr_t GetActiveWindow() {
    const render::Renderer* renderer = render::Renderer::Current();
    // Zero stands for no window when there is no renderer.
    return renderer ? renderer->GetSurface().NativeWindow() : 0;
}

// Reads back the two forms that Answer writes: a single item is a whole path, while with more the
// first is the folder and the rest are names in it. An empty text gives no files.
std::vector<std::filesystem::path> ChosenFiles(const OpenFileName& ofn) {
    const std::vector<std::string> items = Items(ofn.file);
    if (items.size() < 2) return {items.begin(), items.end()};
    std::vector<std::filesystem::path> files;
    for (size_t index = 1; index < items.size(); ++index)
        files.push_back(std::filesystem::path(items[0]) / items[index]);
    return files;
}

}  // namespace qv::DllImporter
