#pragma once

#include <cstdint>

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

}  // namespace qv
