#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/runtime/config_records.h"

/// Reads the configuration files, and writes changed copies of them for the Lua modules.
namespace qv::ConfigFiles {

/// Looks for the shipped files in another folder from now on, or in the content folder again if `folder` is empty.
void SetShippedFolder(std::filesystem::path folder);

/// Where the shipped file of that name lies.
std::filesystem::path GetPath(std::string_view fileName);

/// The application's own folder under the data folder, "QuoVale".
std::filesystem::path FrameworkRoot();

/// The text of a file, given by path or "file://" address; empty, with an error in the log, if it cannot be read.
std::string GetSteamingPathStr(std::string_view path);

/// One of the records of config_records.h. Members that the file lacks keep their defaults. Nothing, with an error in
/// the log, if the file cannot be read or does not fit the record.
template <class Record>
std::optional<Record> Read(const std::filesystem::path& file);

/// The same for a file that the program cannot do without, from the chosen folder or else the content folder. Throws a
/// DecodeError that names the file and the member.
template <class Record>
Record Require(std::string_view fileName);

/// The signing suffix of "config_userProfile.json", or its default where the file cannot be read.
std::string OutfitSignSuffix();

/// Each of these copies a shipped file into the data folder, aside and renamed, with the given members changed, and
/// says whether that worked. False, and nothing is written, if the shipped file cannot be read.
/// The server list's address in "config.json" or "config_en.json"; `fileName` is one of the program's own.
bool ChangeServerConfig(std::string_view fileName, std::string_view serverUrl);
bool ChangeConfigFunc(std::string_view serverUrl);
bool ChangeConfigEnFunc(std::string_view serverUrl);
bool ChangeConfigPointFunc(std::string_view pointUrl);
bool ChangeConfigNetPackFunc(bool netpagePackage);
bool ChangeConfigPlatFunc(bool buildPackageForPlat);
bool ChangeThirdpartyUrl(const PanelThirdpartyUrl& addresses);
bool StudioVersionConfig(std::string_view studioVersion);

/// The same; this copy holds a secret, so only its owner can read it.
bool ChangeKConfigFunc(const KServerInfos& account);

}  // namespace qv::ConfigFiles
