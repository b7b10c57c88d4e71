/*
 * Reads the four video service settings from a JSON file, preferring a copy in the data folder.
 */
#include "app/dressing/send_video_to_k_server.h"
#include "core/runtime/config_files.h"
#include "core/runtime/config_records.h"
#include "engine/io/folders.h"

namespace qv {

VideoServiceSettings ReadVideoServiceSettings() {
    constexpr std::string_view kSettingsFile = "config_KConfig.json";
    const std::filesystem::path changed = DataFolder() / kSettingsFile;
    const std::filesystem::path file = std::filesystem::exists(changed) ? changed : ConfigFiles::GetPath(kSettingsFile);
    // A file that yields no record gives a default-constructed one, so the caller gets settings
    // either way.
    const KServerInfos read = ConfigFiles::Read<KServerInfos>(file).value_or(KServerInfos{});
    return {read.GAME_KEY, read.GAME_SECRET, read.UPLOADING_URL, read.REQUEST_URL};
}

}  // namespace qv
