#include "scripting/host/scripts/script_assets.h"

#include <fmt/format.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/ordered_map.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_entities.h"

namespace qv::ScriptAssets {
namespace {

constexpr std::string_view kExtension = ".script";

/// From id to Base64.
OrderedMap<std::string, std::string>& Table() {
    static OrderedMap<std::string, std::string> table;
    return table;
}

/// The entries that some script holds decoded, by id. Every player's avatar clones the same scripts, and each
/// source would otherwise be decoded anew for each of them.
std::unordered_map<std::string, std::weak_ptr<const std::string>>& Decoded() {
    static std::unordered_map<std::string, std::weak_ptr<const std::string>> decoded;
    return decoded;
}

void ClearTable() {
    Table().Clear();
    Decoded().clear();
}

}  // namespace

void InitLuaScriptAssets(const std::filesystem::path& folder, std::string_view mapName) {
    if (folder.empty()) return ClearTable();
    const auto path = SafeJoin(folder, fmt::format("{}{}", mapName, kExtension));
    const std::string text = DecodeTextFile((path ? ReadTextFile(*path) : std::nullopt).value_or(""));
    for (const std::string_view line : SplitLines(text)) {
        const auto pieces = SplitText(line, "|");
        const std::string id(pieces.front());
        if (Table().Contains(id)) continue;
        if (pieces.size() < 2) throw DecodeError(fmt::format("{} has a line without \"|\"", path->string()));
        Table().TryAdd(id, pieces[1]);
    }
}

SharedText GetLuaCodeByAssetId(const std::string& id) {
    const std::string* encoded = Table().Find(id);
    if (!encoded) return {};
    std::weak_ptr<const std::string>& held = Decoded()[id];
    if (auto text = held.lock()) return SharedText(std::move(text));
    const Bytes code = FromBase64(*encoded);
    auto text = std::make_shared<const std::string>(code.begin(), code.end());
    held = text;
    return SharedText(std::move(text));
}

std::string SaveLuaScriptToAsset(std::string_view code) {
    std::string id = Md5Hex(code);
    // An entry from a file may hold something else under this id, and the script takes its source from the entry.
    std::string encoded = ToBase64(AsBytes(code));
    if (std::string& entry = Table()[id]; entry != encoded) {
        entry = std::move(encoded);
        Decoded().erase(id);
    }
    return id;
}

std::string SaveLuaScriptToAssetForTE(const QVBaseLuaScript& script) {
    const std::filesystem::path file = ScriptHostHooks::Get().teamScriptFile(script);
    if (const auto code = ReadTextFile(file)) return SaveLuaScriptToAsset(DecodeTextFile(*code));
    const int readError = errno;
    if (std::error_code error; std::filesystem::exists(file, error)) {
        // The size is what a read asks first; where that worked, opening or reading the file failed.
        static_cast<void>(std::filesystem::file_size(file, error));
        const std::string reason = error ? error.message() : std::generic_category().message(readError);
        LogService::Log("SaveLuaScriptToAssetForTE Error: Read lua file failed! {0}",
                        fmt::format("{} ({})", reason, file.string()));
    }
    return SaveLuaScriptToAsset(script.LuaScript.LuaCode().Text());
}

std::string AssetFileText(bool isTeamEditing) {
    const EventType request = isTeamEditing ? EventTypeSaveScriptToAssetForTE : EventTypeSaveScriptToAsset;
    // Where no script would answer, the table as it stands is all that there is.
    if (QVEventService::IsDelivered(request)) ClearTable();
    QVEventService::SendIn(NONE_OWNER, request);

    std::string text;
    for (const auto& [id, encoded] : Table()) text += fmt::format("{}|{}\n", id, encoded);
    return text;
}

void SaveAssetToFile(std::filesystem::path path, bool isTeamEditing) {
    const std::string text = AssetFileText(isTeamEditing);
    path += kExtension;
    if (!WriteFileAtomically(path, text)) throw std::runtime_error("Cannot write " + path.string());
}

}  // namespace qv::ScriptAssets
