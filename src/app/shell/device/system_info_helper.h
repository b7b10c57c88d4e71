#pragma once

#include <cstdint>
#include <string>

#include "world/materials/quality_setting_service.h"

namespace qv {

/// What the platform says about the device; empty or 0 where it does not.
struct DeviceFacts {
    static DeviceFacts OfThisDevice();

    bool isMobile = false;
    std::string gpuName, cpuName;
    int32_t gpuId = 0;
    int32_t graphicsMemory = 0, systemMemory = 0;  ///< MiB.
    int32_t cpuFrequency = 0;                      ///< MHz.
    int32_t processorCount = 0;
};

namespace SystemInfoHelper {

/// The quality that the device can carry. A mobile device is never judged `High`.
EQualityLevel JudgeDeviceLevel(const DeviceFacts& device = DeviceFacts::OfThisDevice());

std::string GetCPUStr();
std::string GetGPUStr();

}  // namespace SystemInfoHelper
}  // namespace qv
