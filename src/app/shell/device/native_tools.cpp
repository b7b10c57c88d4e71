/*
 * Answers questions about the operating system from `uname`, in the form of a native library with
 * callbacks and byte buffers. `Util::GetChannelNum` is the plain entry: it installs the log
 * callback, has the channel written into a buffer and turns the bytes into a string.
 */
#include "app/shell/device/native_tools.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/runtime/log_service.h"

namespace qv {
namespace uToolsInterface {
namespace {

// Shared by the whole process; while it is null, lines given to `Log` are dropped.
LogDelegate theLog = nullptr;

void Log(std::string_view line) {
    // The size goes along because a string view need not end in '\0'.
    if (theLog) theLog(line.data(), static_cast<int32_t>(line.size()));
}

utsname SystemName() {
    utsname system{};
    if (uname(&system) != 0)
        throw std::runtime_error(std::string("the system does not name itself: ") + strerror(errno));
    return system;
}

}  // namespace

void InitNativeLogDelegate(LogDelegate log) {
    theLog = log;
}

void InitNativeVersionDelegate(VersionDelegate version) {
    if (!version) return;
    const utsname system = SystemName();
    // The text lives in the local `system`, so a callback that wants to keep it must copy it.
    version(system.release);
}

int32_t GetPlatformType() {
    const utsname system = SystemName();
    const std::string_view name = system.sysname;
    // Stays `Unknown` for a system name that matches none of the three.
    PlatformType type = PlatformType::Unknown;
    if (name == "Linux") type = PlatformType::Linux;
    if (name == "Darwin") type = PlatformType::MacOS;
    if (name == "FreeBSD") type = PlatformType::FreeBSD;
    return static_cast<int32_t>(type);
}

int32_t GetPlatformStrType(std::span<uint8_t> buffer) {
    const utsname system = SystemName();
    const std::string_view channel(system.sysname);
    // Cuts the name to the buffer and adds no '\0': "Linux" gives 5 bytes, or "Lin" and 3 in a
    // buffer of three. The returned count is the only mark of the end.
    const size_t written = std::min(channel.size(), buffer.size());
    std::copy_n(channel.begin(), written, buffer.begin());
    Log(fmt::format("channel {}", channel.substr(0, written)));
    return static_cast<int32_t>(written);
}

void LogMessageFromNative(const char* message, int32_t size) {
    // A null or empty message is ignored, and a negative size never reaches the cast to `size_t`.
    if (!message || size <= 0) return;
    LogService::Log(std::string_view(message, static_cast<size_t>(size)));
}

}  // namespace uToolsInterface

namespace Util {

std::string GetChannelNum() {
    constexpr size_t kChannelBytes = 1024;
    try {
        // Installed first, because `GetPlatformStrType` already logs through it.
        uToolsInterface::InitNativeLogDelegate(&uToolsInterface::LogMessageFromNative);
        std::array<uint8_t, kChannelBytes> buffer{};
        const int32_t written = uToolsInterface::GetPlatformStrType(buffer);
        const size_t size = std::clamp<size_t>(static_cast<size_t>(std::max(written, 0)), 0, buffer.size());
        return std::string(reinterpret_cast<const char*>(buffer.data()), size);
    } catch (const std::exception& failure) {
        LogService::Log("gain utools is failed:{0}", failure.what());
        return "0";
    }
}

}  // namespace Util
}  // namespace qv
