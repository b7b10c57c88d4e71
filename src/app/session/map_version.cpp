/*
 * Reads a map's version lines into AppConst, where AddStarterPlayerCharacterScripsLuaFile later
 * takes the entity version to choose between a map's own scripts and the official ones. Unknown
 * keys are passed over.
 */
#include "app/session/map_version.h"

#include "core/runtime/app_const.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"

namespace qv {
namespace {

// Names no entity version, so a map without the file keeps the 0 that ReadMapVersion sets first.
constexpr std::string_view kOldestVersions = "StudioVersion:1.0.1\nAppBundleVersion:1.0.1\nSerializerVersion:1";

int32_t NumberOf(std::string_view key, std::string_view value) {
    const auto number = ParseNumber<int32_t>(TrimWhitespace(value));
    if (!number) throw DecodeError(fmt::format("the map's {} \"{}\" is not a number", key, value));
    return *number;
}

void Apply(std::string_view key, std::string_view value) {
    AppConstants& app = AppConst();
    if (key == AppConstants::StudioVersionName) {
        app.SetCurStudioMapVersion(value);
    } else if (key == AppConstants::AppBundleVersionName) {
        app.CurMapAppBundleVersion = value;
    } else if (key == AppConstants::SerializerVersionName) {
        app.CurMapSerializerVersion = NumberOf(key, value);
    } else if (key == AppConstants::EntityVersionName) {
        app.CurEntityVersion = NumberOf(key, value);
    }
}

}  // namespace

void ReadMapVersion(const std::filesystem::path& file) {
    // A file need not name this version; without the reset the value of the map read before would
    // stay.
    AppConst().CurEntityVersion = 0;
    const std::string text = ReadTextFile(file).value_or(std::string(kOldestVersions));
    for (const auto& line : SplitLines(text)) {
        // A line without a colon is skipped, and whatever follows a second colon is ignored.
        if (const auto parts = SplitText(line, ":"); parts.size() >= 2) Apply(parts[0], parts[1]);
    }
}

}  // namespace qv
