#pragma once

#include "core/runtime/tables/row_reader.h"

// Devices and media.
namespace qv::config {

struct DeviceLevelConfig {
    int16_t Id = 0;
    std::string DeviceType;
    int32_t MemoryLow = 0, MemoryHigh = 0, GraphicsMemoryLow = 0, GraphicsMemoryHigh = 0;
    int32_t CPUFrequencyLow = 0, CPUFrequencyHigh = 0, DeviceModelLow = 0, DeviceModelHigh = 0;

    QV_TABLE_ROW(DeviceLevelConfig, Id, kRestOptional, DeviceType, MemoryLow, MemoryHigh, GraphicsMemoryLow,
                 GraphicsMemoryHigh, CPUFrequencyLow, CPUFrequencyHigh, DeviceModelLow, DeviceModelHigh)
};

struct GpusConfig {
    int16_t Id = 0;
    std::string GpuName;
    uint8_t Quality = 0;

    QV_TABLE_ROW(GpusConfig, Id, kRestOptional, GpuName, Quality)
};

/// Screen resolutions.
struct ResolvingConfig {
    int32_t ID = 0, Platform = 0;
    std::string Name;
    int32_t ResolvingLong = 0, ResolvingShort = 0;
    std::string SystemPlatform, IconKind;

    QV_TABLE_ROW(ResolvingConfig, ID, Platform, Name, ResolvingLong, ResolvingShort, SystemPlatform, IconKind)
};

/// Voice chat: mode 1 is recording, 2 playback.
struct RecordingVolume {
    int32_t Mode = 0, Volume = 0;

    QV_TABLE_ROW(RecordingVolume, Mode, Volume)
};

}  // namespace qv::config
