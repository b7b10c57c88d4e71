/*
 * Gives status codes their names and keeps one log file for the whole process. WriteLog drops its
 * lines until OpenLog has succeeded; after that each line is stamped to the second and written
 * under the log's own mutex, so lines from several threads do not mix.
 */
#include "engine/voxel/errors.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace qv::voxel {
namespace {

struct LogFile {
    std::mutex mutex;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
};

LogFile& TheLog() {
    // Built on the first call; C++ lets one thread do it while others wait.
    static LogFile log;
    return log;
}

}  // namespace

const char* StatusName(int32_t status) {
    switch (status) {
        case VX_SUCCESS: return "VX_SUCCESS";
        case VX_INVALID_HANDLE: return "VX_INVALID_HANDLE";
        case VX_INVALID_ARGUMENT: return "VX_INVALID_ARGUMENT";
        case VX_OUT_OF_RANGE: return "VX_OUT_OF_RANGE";
        case VX_FILE_NOT_FOUND: return "VX_FILE_NOT_FOUND";
        case VX_FILE_EXISTS: return "VX_FILE_EXISTS";
        case VX_DATABASE_ERROR: return "VX_DATABASE_ERROR";
        case VX_CORRUPT_DATA: return "VX_CORRUPT_DATA";
        case VX_READ_ONLY: return "VX_READ_ONLY";
        case VX_VERSION_MISMATCH: return "VX_VERSION_MISMATCH";
        case VX_INTERNAL_ERROR: return "VX_INTERNAL_ERROR";
        default: return "VX_UNKNOWN_STATUS";
    }
}

void WriteLog(std::string_view line) {
    LogFile& log = TheLog();
    const std::lock_guard lock(log.mutex);
    if (!log.file) return;
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    fmt::print(log.file.get(), "{:%Y-%m-%d %H:%M:%S} {}\n", now, line);
    // Flushed per line, so that a later crash does not lose it in the stdio buffer.
    std::fflush(log.file.get());
}

void OpenLog(const std::string& path) {
    // Opened before the old file is given up: when this fails, logging goes on to the previous
    // one.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) Fail(VX_FILE_NOT_FOUND, fmt::format("cannot open the log file '{}'", path));
    LogFile& log = TheLog();
    const std::lock_guard lock(log.mutex);
    log.file.reset(file);
}

}  // namespace qv::voxel
