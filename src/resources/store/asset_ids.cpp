#include "resources/store/asset_ids.h"

#include <algorithm>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "resources/store/server_file_cache.h"

namespace qv {
namespace {

std::string EncodeUrlSegment(std::string_view text) {
    std::string segment;
    for (const char letter : text) {
        const auto byte = static_cast<uint8_t>(letter);
        const bool isPlain = (byte < 0x80 && std::isalnum(byte)) || Contains("-._~", {&letter, 1});
        segment += isPlain ? std::string(1, letter) : fmt::format("%{:02X}", byte);
    }
    return segment;
}

}  // namespace

const std::string& GetDefaultMeshAssetId(MeshTypes type) {
    // Every part asks for its mesh by this id as it wakes, so each text is made once; the last is the empty one.
    static const auto ids = [] {
        std::array<std::string, DefaultMeshAssetId.size() + 1> texts;
        std::ranges::copy(DefaultMeshAssetId, texts.begin());
        return texts;
    }();
    return ids[std::min(static_cast<size_t>(type), DefaultMeshAssetId.size())];
}

std::string GetSpecialMeshAssetId(SpecialMeshType type) {
    // The two enumerations agree but for one number that this one skips.
    constexpr int32_t kSkipped = 6;
    const auto value = static_cast<int32_t>(type);
    return value == kSkipped ? "" : GetDefaultMeshAssetId(static_cast<MeshTypes>(value > kSkipped ? value - 1 : value));
}

std::string GetAssetUrlByFileName(std::string_view fileName) {
    if (fileName.empty()) return "";
    if (fileName.size() == 1 || fileName == "..") {
        LogService::Log("\"{0}\" cannot be the name of a server file", fileName);
        return "";
    }
    const bool isOverseas = fileName[1] == '3' || fileName[1] == '4';
    const std::string& base = isOverseas ? AppConst().QVAssetUrlEN : AppConst().QVAssetUrlCN;
    // Without its server the path alone would be taken for an address.
    if (base.empty()) {
        LogService::Log("\"{0}\" has no address: no asset server is set", fileName);
        return "";
    }
    return fmt::format("{}{}{}", base, DownloadUrl, EncodeUrlSegment(fileName));
}

std::string GetHexName(std::string_view name) {
    return fmt::format("{:x}", fmt::join(AsBytes(name), ""));
}

std::string GetAnimPath(std::string_view id) {
    return ServerFileCache::Folder() / GetHexName(id);
}

}  // namespace qv
