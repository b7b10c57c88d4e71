/*
 * Turns a picture file into an image container in memory, reads the container back and loads its
 * ETC2 section as a texture, so one run goes through both encoding and decoding. The two static
 * methods pass straight on to the upload tool.
 */
#include "app/import/image_compressed_preview.h"

#include "app/import/image_compressed_upload.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "resources/import/image_compressed.h"
#include "resources/import/image_pipeline.h"

namespace qv {

void ImageCompressedTest::UploadFile(const std::filesystem::path& path) {
    const std::optional<Bytes> picture = ReadFile(path);
    if (!picture) throw DecodeError("cannot read " + path.string());
    LogService::Log("正在压缩");
    const Bytes container = ImageCompressed::EncodeImgStream(*picture, "Texture2D");
    LogService::Log("压缩完毕");
    const ImgDataInfo info = ImageCompressed::DecodeImgStream(container, ImgBuffType::all);
    const ImgDataInfo::Extent etc = info.sections[static_cast<size_t>(ImgBuffType::etc)];
    if (!etc.IsPresent() || !info.bytes) return;
    const ByteView body = *info.bytes;
    // The end is inclusive: in a body of 100 bytes, 99 is the last one allowed, and a section from
    // 10 to 19 has ten bytes. Negative values are ruled out before the casts, which would turn
    // them into huge offsets.
    if (etc.start < 0 || etc.end < etc.start || static_cast<uint64_t>(etc.end) >= body.size()) {
        throw DecodeError("the ETC2 section lies outside the container");
    }
    texture = ImageCompressed::LoadTextureByBytes(
        body.subspan(static_cast<size_t>(etc.start), static_cast<size_t>(etc.end - etc.start + 1)),
        {.mipmaps = true, .linear = true, .readable = true});
}

std::optional<Bytes> ImageCompressedTest::Decode(const std::filesystem::path& path) {
    return ImageCompressedAndUpload::Decode(path);
}

std::vector<FilePos> ImageCompressedTest::CreateFilePosByImgDataInfo(const ImgDataInfo& info) {
    return ImageCompressedAndUpload::CreateFilePosByImgDataInfo(info);
}

}  // namespace qv
