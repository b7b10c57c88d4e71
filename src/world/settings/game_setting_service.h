#pragma once

#include <cstdint>
#include <string>

#include "engine/math/vector3.h"
#include "engine/scene/signal.h"

namespace qv {

/// The player's own volumes, in percent.
struct ConfigGameSetting {
    int32_t GameVolume = 50;  ///< Music and effects.
    int32_t VoiceVolume = 50;
};

/// The settings of the map that is being played, as the game-settings object that applied them last has them.
struct MapSettings {
    bool isShowIntegralPlate = false;
    bool isShowForTeam = false;

    bool isShowMiniMap = false;
    int32_t minimapDistance = 0;
    int32_t MinmapSize = 0;
    std::string MinimapFileName;
    int32_t MapSize = 0;

    int32_t playerMinNum = 0;
    int32_t playerMaxNum = 0;
    int32_t FalenPartsDestroyHeight = -125;
    std::string LoadingBigImageName;
    /// As physics has it, with y up.
    Vector3 physicsGravity;
    bool isReconnect = false;
    bool isBatteryShow = false;
    bool isInternetShow = false;

    /// The in-game settings menu is open.
    bool isShowSetting = false;
};

/// For code that has no game-settings object at hand. One set for the whole process; main thread only.
namespace QVGameSettingService {

inline MapSettings map;
inline ConfigGameSetting setting;

/// Reads `setting` from the data folder. A file that is missing or damaged gives the defaults.
void ReadGameSettingInfo();
void WriteGameSettingInfo();

/// Asks the voice chat for new volumes, recording then playback, where 100 is each as it comes. The chat connects it.
Signal<int32_t, int32_t>& VoiceChatVolumes();

/// Each volume that the player chooses in the settings menu, in percent, before `setting` keeps it as a whole one:
/// the music and effects, and the voices. Awake sounds follow both.
Signal<float>& MusicVolumeChosen();
Signal<float>& VoiceVolumeChosen();

/// Forgets the map's settings and keeps the volumes.
void Reset();

}  // namespace QVGameSettingService
}  // namespace qv
