/*
 * Converts texture resource files into image containers and posts them, keeping one path list and
 * one log for the whole process. `load` starts a task for each path; the task extracts the
 * picture, encodes it, reads the section positions back from the finished container and sends both
 * in one form. A file that cannot be decoded ends its own task with a log entry while the others
 * go on. When no task is running any more, `load` writes the log.
 */
#include "app/import/image_compressed_upload.h"

#include <nlohmann/json.hpp>

#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_message.h"
#include "engine/tasks/clock.h"
#include "net/web/http_url.h"
#include "net/web/shop_res_import.h"
#include "resources/formats/binary_reader.h"
#include "resources/import/image_pipeline.h"
#include "resources/store/game_resource_manager.h"

namespace qv::ImageCompressedAndUpload {
namespace {

constexpr size_t kNameLength = 18;

// Keeps the last 18 bytes of the path, folder part included when the file name is shorter:
// "/images/0123456789.bytes" gives "s/0123456789.bytes". A path of up to 18 bytes stays whole.
std::string NameOf(const std::filesystem::path& path) {
    const std::string text = path.string();
    return text.size() <= kNameLength ? text : text.substr(text.size() - kNameLength);
}

std::string Description(const std::string& name, const std::vector<FilePos>& positions) {
    // The ordered type keeps the keys as they are written here; the plain one would sort them.
    nlohmann::ordered_json filePos = nlohmann::ordered_json::array();
    for (const FilePos& pos : positions) {
        filePos.push_back({{"posId", pos.posId}, {"posStart", pos.posStart}, {"posEnd", pos.posEnd}});
    }
    // `NameOf` cuts by bytes and can split a UTF-8 character. The replace handler puts a
    // substitute there, where the default one would throw.
    return nlohmann::ordered_json{{"resName", name}, {"filePos", filePos}}.dump(
        -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::vector<std::filesystem::path>& dirs() {
    static std::vector<std::filesystem::path> paths;
    return paths;
}

std::string& sb() {
    static std::string log;
    return log;
}

std::optional<Bytes> Decode(const std::filesystem::path& path) {
    try {
        const std::optional<Bytes> file = ReadFile(path);
        if (!file) throw DecodeError("cannot read " + path.string());
        BinaryReaderEx reader(*file);
        // The string and the two 16-bit numbers are read only to move the reader on to the length,
        // so their order and widths matter.
        static_cast<void>(reader.ReadString());
        reader.Read<int16_t>();
        reader.Read<int16_t>();
        const auto length = reader.Read<int32_t>();
        // Checked before the cast, which would turn -1 into the largest size_t.
        if (length < 0) throw DecodeError("a negative length");
        const ByteView picture = reader.ReadBytes(static_cast<size_t>(length));
        // Copied, since a view owns no bytes and `file` ends with this block.
        return Bytes(picture.begin(), picture.end());
    } catch (const DecodeError& error) {
        console::Error("{}: {}", path.string(), error.what());
        return std::nullopt;
    }
}

std::vector<FilePos> CreateFilePosByImgDataInfo(const ImgDataInfo& info) {
    const auto extent = [&](ImgBuffType type) { return info.sections[static_cast<size_t>(type)]; };
    // A missing PNG section is logged but does not stop the upload.
    if (!extent(ImgBuffType::png).IsPresent()) {
        LogService::LogError("png Start End == {0} {1}", extent(ImgBuffType::png).start, extent(ImgBuffType::png).end);
    }
    std::vector<FilePos> positions;
    int32_t posId = 0;
    for (const ImgBuffType type : {ImgBuffType::png, ImgBuffType::dds, ImgBuffType::etc, ImgBuffType::pvr}) {
        // Absent sections keep their place, so the numbers never shift: PNG is 0, DDS 1, ETC2 2
        // and PVRTC 3.
        positions.push_back({posId++, extent(type).start, extent(type).end});
    }
    return positions;
}

Task UploadFile(std::filesystem::path path) {
    const std::optional<Bytes> picture = Decode(path);
    if (!picture) {
        sb() += "压缩错误====" + path.string() + "\n";
        co_return;
    }
    sb() += "正在压缩\n";
    const Bytes container = ImageCompressed::EncodeImgStream(*picture, "Texture2D");
    sb() += "压缩完毕\n";
    const ImgDataInfo info = ImageCompressed::DecodeImgStream(container, ImgBuffType::all);
    const std::string name = NameOf(path);
    HttpRequest form =
        HttpRequest::PostForm(HttpUrl::GetUrlByTypeAndName(ServerType::SERVER_TYPE_FILE, uploadUrl),
                              {HttpFormPart::Text("mapinfo", Description(name, CreateFilePosByImgDataInfo(info))),
                               HttpFormPart::File("uploadfile", info.bytes.value_or(Bytes{}))});
    // The service takes images only from a signed-in account, and the description names none.
    ShopResImport::ShowToken(form);
    // Awaited, so that this task still counts as running in `load` until the answer is noted in
    // the log.
    co_await UploadImg(std::move(form), name);
}

Task UploadImg(HttpRequest form, std::string name) {
    // Empty until an answer comes, then true or false. The callback co-owns it, so it stays valid
    // whichever of the two ends last.
    auto answered = std::make_shared<std::optional<bool>>();
    GameResourceManager::Instance().WebDelay(std::move(form),
                                             [answered](const HttpResponse& response) { *answered = response.IsOk(); });
    while (!*answered) co_await NextFrame();
    // Only an upload that arrived counts as done.
    sb() += (**answered ? "OK====" : "网络错误,上传失败====") + name + "\n";
}

Task load() {
    std::vector<RunningTask> uploads;
    TaskScope scope;
    for (const std::filesystem::path& path : dirs()) {
        uploads.push_back(scope.Start(UploadFile(path)));
        // `UploadFile` converts without yielding, so this pause keeps the conversions of several
        // files out of one frame.
        co_await NextFrame();
    }
    // The log is written once every outcome is in it.
    while (std::ranges::any_of(uploads, [](const RunningTask& upload) { return upload.IsRunning(); })) {
        co_await NextFrame();
    }
    const std::filesystem::path file = DataFolder() / "ImageCompressLog.txt";
    sb() += fmt::format("{}\n", Clock::UnscaledTime());
    if (!WriteFileAtomically(file, sb())) console::Error("cannot write {}", file.string());
    console::Error("finish");
}

}  // namespace qv::ImageCompressedAndUpload
