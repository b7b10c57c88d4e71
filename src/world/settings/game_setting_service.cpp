#include "world/settings/game_setting_service.h"

#include <nlohmann/json.hpp>

#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv::QVGameSettingService {
namespace {

std::filesystem::path VolumeFile() {
    return DataFolder() / "config-game-setting.json";
}

}  // namespace

void ReadGameSettingInfo() {
    setting = {};
    const std::optional<std::string> text = ReadTextFile(VolumeFile());
    if (!text) return;
    try {
        const auto json = nlohmann::json::parse(*text);
        setting = {.GameVolume = json.value("GameVolume", 0), .VoiceVolume = json.value("VoiceVolume", 0)};
    } catch (const nlohmann::json::exception& error) {
        LogService::LogWarning("{0} is ignored: {1}", VolumeFile().string(), error.what());
    }
}

void WriteGameSettingInfo() {
    const nlohmann::json json = {{"GameVolume", setting.GameVolume}, {"VoiceVolume", setting.VoiceVolume}};
    std::ignore = WriteFileAtomically(VolumeFile(), json.dump());
}

Signal<int32_t, int32_t>& VoiceChatVolumes() {
    static Signal<int32_t, int32_t> volumes;
    return volumes;
}

void Reset() {
    map = {};
}

}  // namespace qv::QVGameSettingService
