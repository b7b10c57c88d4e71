#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::FileDefine {

inline constexpr std::string_view PATH_FLAG_SPLIT = "/";
inline constexpr std::string_view DOT_SPLIT = ".";
inline constexpr int64_t ONE_KB = 1024;
inline constexpr int64_t ONE_MB = 1024 * ONE_KB;
inline constexpr int64_t ONE_GB = 1024 * ONE_MB;

enum class FileExtension : int32_t {
    None = -1,
    AssetBundle = 0,
    ObjectTemplate = 1,
    Png = 2,
    Jpg = 3,
    Txt = 4,
    Json = 5,
    Xml = 6,
    Lua = 7,
    Bytes = 8,
};

/// The base folder of FileHelper's "ByPersistent" operations, which their user must set first.
inline std::string persistentDataPath;

}  // namespace qv::FileDefine
