#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qv {

/// The network-debug setting of older builds.
struct NetDebugComponent {
    std::string IpInDebug = "127.0.0.1";

    /// The setting's file is no longer read, so finding one is an error rather than a setting silently ignored.
    static void TryLoadDebugSetting() {
        if (std::error_code ignored; std::filesystem::exists("Assets/Resources/NetDebug.json", ignored)) {
            throw std::logic_error("loading Assets/Resources/NetDebug.json is not implemented");
        }
    }
};

}  // namespace qv
