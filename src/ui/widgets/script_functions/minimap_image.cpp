/*
 * Finds the minimap's picture as Base64 text, decodes it and lets scripts put the bytes on image
 * widgets. The text is kept in the map's settings for later calls, while the decoding is done anew
 * on each call.
 */
#include "ui/widgets/script_functions/minimap_image.h"

#include <fstream>
#include <string>

#include "core/helpers/digest.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "scripting/api/script_api.h"
#include "ui/widgets/image.h"
#include "world/settings/game_setting_service.h"
#include "world/settings/map_load_state.h"

namespace qv {
namespace {

/// The file's first line, or "" when there is none.
std::string FirstLine(const std::filesystem::path& file) {
    // A file that cannot be opened makes getline fail and leaves `line` empty, without an
    // exception.
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// Does nothing for an unknown guid or another kind of widget, since dynamic_cast gives null for
// both. An empty optional is still set and so replaces the earlier bytes.
void ShowBytes(int32_t guid, std::optional<Bytes> bytes, int32_t owner) {
    if (auto* image = dynamic_cast<QVUiImage*>(QVEntityManager::GetQVEntityByGuid(guid, owner))) {
        image->UiImage.SourceImageByte.Set(std::move(bytes));
    }
}

}  // namespace

std::optional<Bytes> GetMiniMapImageByte() {
    // A reference, so that what is assigned below stays in the settings. It holds the picture's
    // Base64 text.
    std::string& text = QVGameSettingService::map.MinimapFileName;
    if (!AppConst().minimapFileName.empty()) {
        text = AppConst().minimapFileName;
    } else {
        if (CoreFunction::IsGameServer()) return std::nullopt;
        // Read once; the text stays for the rest of the map.
        if (text.empty()) text = FirstLine(MapLoadState::Get().MapPath / "Minimap.minimap");
    }
    // A missing or empty file ends here too, and as the text is still empty, the next call tries
    // the file again.
    if (text.empty()) return std::nullopt;
    return FromBase64(text);
}

void BindMiniMapImage(ScriptApi& api) {
    api.Helper()
        .Function("QVWorkSpace_GetMiniMapImageByteForLua", &GetMiniMapImageByte,
                  ": the minimap's picture as the bytes of its file; nil on the server or for a map without one")
        .Function("SetMiniMapImageForLua", &ShowBytes, "guid, bytes, owner: shows the picture on an image widget")
        .Function(
            "SetMiniMapImageForLua", [](int32_t guid, int32_t owner) { ShowBytes(guid, GetMiniMapImageByte(), owner); },
            "guid, owner: shows the minimap's picture on an image widget, or none");
}

}  // namespace qv
