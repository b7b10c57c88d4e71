#include "app/tools/scene_view/motion_export.h"

#include "characters/appearance/motion/motion_file_reader.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "resources/formats/asset_blob.h"

namespace qv {

namespace MotionExport {

std::filesystem::path DefaultOutput() {
    return ContentFolder() / "nv_bujiagu.qv";
}

std::filesystem::path ShippedMotions() {
    return ContentFolder() / "Motions";
}

std::filesystem::path Locate(std::string_view motion) {
    const std::filesystem::path given(motion);
    if (std::filesystem::is_regular_file(given)) return given;
    // Only a plain name is looked up, so that nothing leaves the folder.
    if (given != given.filename() || motion.empty() || motion == "." || motion == "..") return given;
    std::filesystem::path shipped = ShippedMotions() / given;
    if (!shipped.has_extension()) shipped += ".bpp";
    return std::filesystem::is_regular_file(shipped) ? shipped : given;
}

bool ExportQV(const std::filesystem::path& filePath, const std::filesystem::path& output) {
    const std::optional<Bytes> motion = ReadFile(filePath);
    BPPReader reader;
    // Nothing is written for what is no motion, so that a good resource is never replaced by a broken one.
    if (!motion || !reader.LoadBppBin(*motion)) {
        LogService::LogError("{0} is no motion that can be exported", filePath.string());
        return false;
    }
    BinaryWriterEx writer = StartBlob(EAssetType::AnimationClip);
    reader.WriteBw(writer);
    if (!WriteFileAtomically(output, writer.Take())) {
        LogService::LogError("The motion cannot be written to {0}", output.string());
        return false;
    }
    LogService::Log("The motion of {0} has been written to {1}", filePath.string(), output.string());
    return true;
}

bool ExportAnimationFile(const std::filesystem::path& filePath, bool legacy) {
    (void)legacy;  // The clip is built the same way for either player.
    const std::optional<Bytes> motion = ReadFile(filePath);
    BPPReader reader;
    if (motion && reader.LoadBppBin(*motion)) reader.CreateTposeAnim_BPP();
    return false;
}

}  // namespace MotionExport
}  // namespace qv
