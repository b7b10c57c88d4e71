#include "core/runtime/config_files.h"

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv {

#define QV_CONFIG_RECORD(Record, ...)                                    \
    NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Record, __VA_ARGS__) \
    template Record ConfigFiles::Require(std::string_view);              \
    template std::optional<Record> ConfigFiles::Read(const std::filesystem::path&)

namespace {

using Json = nlohmann::json;

std::filesystem::path& ChosenFolder() {
    static std::filesystem::path folder;
    return folder;
}

/// The object in a file, without its null members, which count as missing.
std::optional<Json> ReadObject(const std::filesystem::path& file) {
    const std::string text = ConfigFiles::GetSteamingPathStr(file.string());
    const Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object()) {
        if (!text.empty()) {
            LogService::LogError("{0} holds no JSON object", file.string());
        }
        return std::nullopt;
    }
    Json object = Json::object();
    object.merge_patch(parsed);
    return object;
}

bool Rewrite(std::string_view fileName, const Json& changes, FileAccess access = FileAccess::Everyone) {
    auto object = ReadObject(ConfigFiles::GetPath(fileName));
    if (!object) {
        return false;
    }
    object->update(changes);
    return WriteFileAtomically(DataFolder() / fileName, object->dump(-1, ' ', false, Json::error_handler_t::replace),
                               access);
}

template <class Record>
Record ReadOrThrow(const std::filesystem::path& file) {
    const auto object = ReadObject(file);
    if (!object) {
        throw DecodeError(file.string() + (std::filesystem::exists(file) ? " holds no JSON object" : " is missing"));
    }
    // One member at a time, because the library's own message does not say which is wrong.
    for (const auto& [name, value] : object->items()) {
        try {
            Json::object({{name, value}}).template get<Record>();
        } catch (const Json::exception&) {
            throw DecodeError(fmt::format("{}: \"{}\" cannot be of type {}", file.string(), name, value.type_name()));
        }
    }
    return object->get<Record>();
}

}  // namespace

template <class Record>
Record ConfigFiles::Require(std::string_view fileName) {
    const std::filesystem::path chosen = GetPath(fileName);
    return ReadOrThrow<Record>(std::filesystem::exists(chosen) ? chosen : ContentFolder() / fileName);
}

template <class Record>
std::optional<Record> ConfigFiles::Read(const std::filesystem::path& file) {
    try {
        return ReadOrThrow<Record>(file);
    } catch (const DecodeError& error) {
        LogService::LogError(error.what());
        return std::nullopt;
    }
}

QV_CONFIG_RECORD(ConfigEditionSetting, EditionType);
QV_CONFIG_RECORD(ConfigSetting, ServerListUrl, GpuSwitch, ClientEnableLog, ParticleInstanceSwitch);
QV_CONFIG_RECORD(pointAddress, PointUrl);
QV_CONFIG_RECORD(NetPagePackageSetting, NetpagePackage);
QV_CONFIG_RECORD(KServerInfos, GAME_KEY, GAME_SECRET, UPLOADING_URL, REQUEST_URL);
QV_CONFIG_RECORD(PlatPackageSetting, BuildPackageForPlat);
QV_CONFIG_RECORD(PanelThirdpartyUrl, InlandQuovaleUrl, OverseasQuovaleUrl, OverseasFaceBookUrl, OverseasDiscordUrl);
QV_CONFIG_RECORD(StudioVersionConfigSetting, StudioVersion);
QV_CONFIG_RECORD(BuildTimeSetting, StudioVersionTime);
QV_CONFIG_RECORD(webSiteSetting, WebSiteUrl, ProductSiteUrl);
QV_CONFIG_RECORD(userProfileSetting, OutfitSignSuffix);
QV_CONFIG_RECORD(diyShopSetting, DiyAppKey, DiySign);

namespace ConfigFiles {

void SetShippedFolder(std::filesystem::path folder) {
    ChosenFolder() = std::move(folder);
}

std::filesystem::path GetPath(std::string_view fileName) {
    return (ChosenFolder().empty() ? ContentFolder() : ChosenFolder()) / fileName;
}

std::string OutfitSignSuffix() {
    return Read<userProfileSetting>(GetPath("config_userProfile.json")).value_or(userProfileSetting{}).OutfitSignSuffix;
}

std::filesystem::path FrameworkRoot() {
    return DataFolder() / AppConstants::AppName;
}

std::string GetSteamingPathStr(std::string_view path) {
    constexpr std::string_view kFileScheme = "file://";
    LogService::Log("can get platpackageUrl");
    const auto bytes = ReadFile(path.substr(path.starts_with(kFileScheme) ? kFileScheme.size() : 0));
    LogService::Log("request url");
    if (!bytes) {
        LogService::LogError("read setting failed {0}", path);
        return {};
    }
    return DecodeTextFile(AsText(*bytes));
}

bool ChangeServerConfig(std::string_view fileName, std::string_view serverUrl) {
    return Rewrite(fileName, {{"ServerListUrl", serverUrl}});
}

bool ChangeConfigFunc(std::string_view serverUrl) {
    return ChangeServerConfig("config.json", serverUrl);
}

bool ChangeConfigEnFunc(std::string_view serverUrl) {
    return ChangeServerConfig("config_en.json", serverUrl);
}

bool ChangeConfigPointFunc(std::string_view pointUrl) {
    return Rewrite("config_point.json", pointAddress{std::string(pointUrl)});
}

bool ChangeConfigNetPackFunc(bool netpagePackage) {
    return Rewrite("config_netPackage.json", NetPagePackageSetting{netpagePackage});
}

bool ChangeConfigPlatFunc(bool buildPackageForPlat) {
    return Rewrite("config_plat.json", PlatPackageSetting{buildPackageForPlat});
}

bool ChangeThirdpartyUrl(const PanelThirdpartyUrl& addresses) {
    return Rewrite("PanelThirdpartyUrl.json", addresses);
}

bool StudioVersionConfig(std::string_view studioVersion) {
    return Rewrite("StudioVersionConfig.json", StudioVersionConfigSetting{std::string(studioVersion)});
}

bool ChangeKConfigFunc(const KServerInfos& account) {
    return Rewrite("config_KConfig.json", account, FileAccess::OwnerOnly);
}

}  // namespace ConfigFiles

}  // namespace qv
