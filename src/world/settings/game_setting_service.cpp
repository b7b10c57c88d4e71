#include "world/settings/game_setting_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/math/scalar.h"

namespace qv::QVGameSettingService {
namespace {

std::filesystem::path VolumeFile() {
    return DataFolder() / "config-game-setting.json";
}

/// The volumes are percentages, as the volume panel keeps them; the voice chat's scale of four times as much must
/// not overflow either.
constexpr int32_t kLoudest = 100;

/// A volume of the file, or `fallback` where the file has none; a number that is not whole is cut to one, and one out
/// of range is held to it. Null for anything else, which damages the file.
std::optional<int32_t> VolumeOf(const nlohmann::json& json, const char* key, int32_t fallback) {
    const auto found = json.find(key);
    if (found == json.end()) return fallback;
    if (!found->is_number()) return std::nullopt;
    return std::clamp(SaturatingCast<int32_t>(found->get<double>()), 0, kLoudest);
}

}  // namespace

void ReadGameSettingInfo() {
    setting = {};
    const std::optional<std::string> text = ReadTextFile(VolumeFile());
    if (!text) return;
    try {
        const auto json = nlohmann::json::parse(*text);
        // A volume that the file lacks keeps its default rather than muting the game or the voices.
        const ConfigGameSetting defaults;
        const auto game = json.is_object() ? VolumeOf(json, "GameVolume", defaults.GameVolume) : std::nullopt;
        const auto voice = json.is_object() ? VolumeOf(json, "VoiceVolume", defaults.VoiceVolume) : std::nullopt;
        if (game && voice) {
            setting = {.GameVolume = *game, .VoiceVolume = *voice};
        } else {
            LogService::LogWarning("{0} is ignored: it is not an object of two volumes", VolumeFile().string());
        }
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

Signal<float>& MusicVolumeChosen() {
    static Signal<float> volume;
    return volume;
}

Signal<float>& VoiceVolumeChosen() {
    static Signal<float> volume;
    return volume;
}

void Reset() {
    map = {};
}

}  // namespace qv::QVGameSettingService
