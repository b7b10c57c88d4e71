#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

/// The result of one step of an import or an upload.
enum class EImportError : int32_t {
    None = 0,
    ImageTooBig = 1,
    AudioTooBig = 2,
    UploadFailedByNet = 3,
    FileTypeError = 4,
    NoFileError = 5,
    NoUV = 6,
    CheckFileImportFail = 7,
    UnkownError = 8,
    obj_uv_error = 9,
    obj_vetex_error = 10,
    obj_normal_error = 11,
    WaitConvert = 12,
};

/// The member's name, as the host app is told it; empty for a value that is no member.
constexpr std::string_view NameOf(EImportError error) {
    constexpr std::array<std::string_view, 13> kNames = {
        "None",       "ImageTooBig",         "AudioTooBig", "UploadFailedByNet", "FileTypeError",   "NoFileError",
        "NoUV",       "CheckFileImportFail", "UnkownError", "obj_uv_error",      "obj_vetex_error", "obj_normal_error",
        "WaitConvert"};
    const auto index = static_cast<size_t>(error);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

}  // namespace qv
