#pragma once

#include <cstdint>
#include <span>
#include <string>

/// The desktop's side of the small native utility library that a device build asks for its distribution channel. On
/// the desktop the channel is the name of the operating system, and the library's log lines go to the program's log.
namespace qv::uToolsInterface {

/// Receives a log line of the native side: its first `size` bytes at `message`.
using LogDelegate = void (*)(const char* message, int32_t size);

/// Receives a version text of the native side, ended by '\0'.
using VersionDelegate = void (*)(const char* version);

/// What `GetPlatformType` answers.
enum class PlatformType : int32_t { Unknown = 0, Linux = 1, MacOS = 2, FreeBSD = 3 };

/// The callback through which the native side logs from now on.
void InitNativeLogDelegate(LogDelegate log);
/// The callback that hears the native side's version: the release of the operating system, at once.
void InitNativeVersionDelegate(VersionDelegate version);
/// The operating system, as a `PlatformType`. Throws std::runtime_error when the system does not say what it is.
int32_t GetPlatformType();
/// Writes the channel text, at most the buffer's size in bytes, and gives how many it wrote. Throws
/// std::runtime_error when the system does not say what it is.
int32_t GetPlatformStrType(std::span<uint8_t> buffer);
/// The log callback: the first `size` bytes at `message`, as 8-bit text, into the program's log.
void LogMessageFromNative(const char* message, int32_t size);

}  // namespace qv::uToolsInterface

namespace qv::Util {

/// The channel text of the native side, or "0" when it cannot be had.
std::string GetChannelNum();

}  // namespace qv::Util
