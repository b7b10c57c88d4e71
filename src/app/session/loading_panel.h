#pragma once

#include <cstdint>
#include <string>

/// What map loading shows through the application's Lua modules.
namespace qv::LoadingPanel {

/// The ids of the texts in the language table.
enum class Text : int32_t {
    DownloadTip = 4399,
    Downloading = 5193,
    Loading = 5194,
    LoadingTip = 110198,
    DownloadFailed = 110199,
};

/// `share` runs from 0 to 1.
void SetProgress(float share, Text text);
void SetTip(Text text);
/// A tip of the program's own, which the language table has no line for.
void SetTip(const std::string& tip);
/// The message box that says that the map could not be downloaded.
void ShowDownloadFailure();

}  // namespace qv::LoadingPanel
