/*
 * Gathers facts about the machine from the kernel's files, `sysconf` and the renderer, and grades
 * the device by them. `JudgeDeviceLevel` takes one of two ways: mobile devices are graded from
 * configuration tables by graphics chip, memory and processor speed, others by the graphics id
 * alone. Facts that cannot be read come out as 0 or an empty text rather than as an error.
 */
#include "app/shell/device/system_info_helper.h"

#include <unistd.h>

#include <fstream>

#include "core/helpers/files/file_define.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/device_rows.h"
#include "engine/base/text.h"
#include "engine/render/renderer.h"

namespace qv {
namespace {

/// Really a vendor's number. Compared with the vendor, it would put all of that vendor's devices at `Low`.
constexpr int32_t kIntegratedGpuId = 32902;
constexpr int32_t kMobileThresholdsRow = 2;
constexpr int64_t kKilohertzPerMegahertz = 1000;

/// The one number, decimal or "0x" hexadecimal, that a file of the kernel holds.
int64_t KernelNumber(const char* path) {
    // A file that cannot be opened leaves the text empty, which converts to 0. Base 0 lets the
    // prefix decide: "0x10" gives 16, "3600000" is read as decimal.
    std::string text;
    std::ifstream(path) >> text;
    return std::strtoll(text.c_str(), nullptr, 0);
}

std::string_view NameOf(EQualityLevel level) {
    return level == EQualityLevel::High ? "High" : level == EQualityLevel::Medium ? "Medium" : "Low";
}

EQualityLevel GpuLevel(const std::string& name) {
    std::optional<EQualityLevel> level;
    // The loop runs to the end, so the last of several rows with the same name wins. A chip that
    // is not listed counts as `High`, with a warning.
    for (const auto& row : ConfigMgr::GetList<config::GpusConfig>()) {
        if (row.GpuName == name) level = static_cast<EQualityLevel>(row.Quality);
    }
    if (!level) LogService::LogWarning("Can't Find Device Gpu {0} in gpulist", name);
    return level.value_or(EQualityLevel::High);
}

EQualityLevel JudgeMobile(const DeviceFacts& device) {
    const auto* limits = ConfigMgr::GetByEntry<config::DeviceLevelConfig>(kMobileThresholdsRow);
    // Memory equal to its limit already counts as weak, a frequency equal to its limit does not.
    // Without the row of limits no device is weak.
    const bool isWeak =
        limits && (device.systemMemory <= limits->MemoryLow || device.cpuFrequency < limits->CPUFrequencyLow);
    // Takes the numerically larger of the two levels, so the order of the values in
    // `EQualityLevel` decides the outcome; renumbering them would change the grades.
    const EQualityLevel level = std::max(GpuLevel(device.gpuName), isWeak ? EQualityLevel::Low : EQualityLevel::Medium);
    LogService::Log("Device level is {0}, cpuFrequency {1}, memorySize {2}, processorCount {3}", NameOf(level),
                    device.cpuFrequency, device.systemMemory, device.processorCount);
    return level;
}

}  // namespace

// Leaves `isMobile` at its default. The name of the graphics chip needs a current renderer and is
// empty before there is one.
DeviceFacts DeviceFacts::OfThisDevice() {
    // The kernel gives this in kilohertz: 3600000 becomes 3600 MHz. The graphics memory below is
    // in bytes and becomes megabytes.
    constexpr const char* kMaxFrequency = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";
    constexpr const char* kGraphicsMemory = "/sys/class/drm/card0/device/mem_info_vram_total";
    return {
        .gpuName = SystemInfoHelper::GetGPUStr(),
        .cpuName = SystemInfoHelper::GetCPUStr(),
        .gpuId = static_cast<int32_t>(KernelNumber("/sys/class/drm/card0/device/device")),
        .graphicsMemory = static_cast<int32_t>(KernelNumber(kGraphicsMemory) / FileDefine::ONE_MB),
        .systemMemory = static_cast<int32_t>(sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE) / FileDefine::ONE_MB),
        .cpuFrequency = static_cast<int32_t>(KernelNumber(kMaxFrequency) / kKilohertzPerMegahertz),
        .processorCount = static_cast<int32_t>(std::thread::hardware_concurrency()),
    };
}

// The mobile test comes first, so the graphics id plays no part there. On other devices the memory
// sizes are logged but do not affect the level.
EQualityLevel SystemInfoHelper::JudgeDeviceLevel(const DeviceFacts& device) {
    if (device.isMobile) return JudgeMobile(device);
    if (device.gpuId == kIntegratedGpuId) {
        LogService::Log("Device level is {0}, graphics device is integrated", NameOf(EQualityLevel::Low));
        return EQualityLevel::Low;
    }
    LogService::Log("Device level is {0}, graphicsMemorySize {1}, memorySize {2}", NameOf(EQualityLevel::High),
                    device.graphicsMemory, device.systemMemory);
    return EQualityLevel::High;
}

std::string SystemInfoHelper::GetCPUStr() {
    std::ifstream processors("/proc/cpuinfo");
    for (std::string line; std::getline(processors, line);) {
        // The first matching line is enough, as the file repeats it for each logical processor.
        // "model name : Foo 3" gives "Foo 3"; a file without such a line gives an empty text.
        if (line.starts_with("model name")) return std::string(TrimWhitespace(line.substr(line.find(':') + 1)));
    }
    return {};
}

std::string SystemInfoHelper::GetGPUStr() {
    const render::Renderer* renderer = render::Renderer::Current();
    return renderer ? renderer->DeviceName() : std::string();
}

}  // namespace qv
