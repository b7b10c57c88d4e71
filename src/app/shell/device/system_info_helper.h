#pragma once

#include <cstdint>
#include <string>

#include "world/materials/quality_setting_service.h"

namespace qv {

/// What the platform says about the device; empty or 0 where it does not.
struct DeviceFacts {
    /// Reads them from the kernel and the renderer of this process.
    static DeviceFacts OfThisDevice();

    bool isMobile = false;                         ///< A phone or tablet, judged by other rules.
    std::string gpuName, cpuName;                  ///< As the renderer and the kernel name them.
    int32_t gpuId = 0;                             ///< The PCI device id of the first graphics card.
    int32_t graphicsMemory = 0, systemMemory = 0;  ///< MiB.
    int32_t cpuFrequency = 0;                      ///< MHz, the highest that the processor runs at.
    int32_t processorCount = 0;                    ///< Hardware threads.
};

namespace SystemInfoHelper {

/// The quality that the device can carry. A mobile device is never judged `High`.
EQualityLevel JudgeDeviceLevel(const DeviceFacts& device = DeviceFacts::OfThisDevice());

/// The processor's model name, or empty.
std::string GetCPUStr();
/// The graphics device that the current renderer draws with, or empty without a renderer.
std::string GetGPUStr();

}  // namespace SystemInfoHelper
}  // namespace qv
