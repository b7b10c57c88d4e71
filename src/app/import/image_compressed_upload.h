#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/import/upload_records.h"
#include "engine/io/http_message.h"
#include "engine/tasks/task.h"
#include "resources/import/image_compressed.h"

namespace qv {

/// An operator's tool: turns texture resource files that hold only a picture into image containers and uploads each
/// to the file service's image route, writing what happened to "ImageCompressLog.txt" in the data folder.
namespace ImageCompressedAndUpload {

/// The paths to convert, in order.
std::vector<std::filesystem::path>& dirs();
/// The log of every run of this process.
std::string& sb();
inline constexpr const char* uploadUrl = "file/gm_img_update";

/// Converts and uploads every file of `dirs`, one a frame, and writes the log once every upload has answered.
Task load();
/// Converts one file and starts its upload; the task ends with the upload.
Task UploadFile(std::filesystem::path path);
/// Posts the form and notes in `sb` under `name` whether it arrived.
Task UploadImg(HttpRequest form, std::string name);
/// The picture of a texture resource file of one section; nothing, with a line on the console, otherwise.
std::optional<Bytes> Decode(const std::filesystem::path& path);
/// The four positions of the upload, in the order PNG, DDS, ETC2, PVRTC.
std::vector<FilePos> CreateFilePosByImgDataInfo(const ImgDataInfo& info);

}  // namespace ImageCompressedAndUpload
}  // namespace qv
