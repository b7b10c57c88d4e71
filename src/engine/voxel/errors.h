#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/voxel/voxel_api.h"

namespace qv::voxel {

/// A failure that the C interface turns into its status code and last message.
class VoxelError : public std::runtime_error {
public:
    VoxelError(VxStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}

    VxStatus Status() const { return status_; }

private:
    VxStatus status_;
};

[[noreturn]] inline void Fail(VxStatus status, const std::string& message) {
    throw VoxelError(status, message);
}

/// The name of a status code, for messages and `vxGetErrorCodeAsString`.
const char* StatusName(int32_t status);

/// Appends a line to the library's log file, when one is open. Any thread.
void WriteLog(std::string_view line);
/// Sends later lines to this file; throws `VoxelError` when it cannot be opened.
void OpenLog(const std::string& path);

}  // namespace qv::voxel
