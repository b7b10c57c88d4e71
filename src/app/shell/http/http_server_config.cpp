/*
 * Reads the JSON settings into the record member by member, stopping at the first that is wrong,
 * and then checks the values that have limits. Every failure goes through one lambda that puts the
 * file's path before the reason and stores it for the caller to show.
 */
#include "app/shell/http/http_server_config.h"

#include <filesystem>

#include "core/helpers/json_util.h"
#include "core/runtime/config_files.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv {
namespace {

// A missing member counts as success and leaves the default alone. A wrong type is caught here and
// turned into text: "timeout": "5" gives "timeout" cannot be of type string, naming the type found
// in the file.
template <class T>
bool Copy(const nlohmann::json& object, std::string_view name, T& member, std::string& failure) {
    const auto found = object.find(name);
    if (found == object.end()) return true;
    try {
        member = found->get<T>();
        return true;
    } catch (const nlohmann::json::exception&) {
        failure = fmt::format("\"{}\" cannot be of type {}", name, found->type_name());
        return false;
    }
}

/// An address that the file must name.
bool CopyAddress(const nlohmann::json& object, std::string_view name, std::string& member, std::string& failure) {
    // Clears the default address first; otherwise it would pass for one that the file had named.
    // An address given as "" fails in the same way.
    if (!object.contains(name)) member.clear();
    if (!Copy(object, name, member, failure)) return false;
    if (member.empty()) failure = fmt::format("\"{}\" is missing or empty", name);
    return !member.empty();
}

}  // namespace

bool HttpServerConfig::LoadServerCfg() {
    std::filesystem::path file = ConfigFiles::GetPath(cfgFile);
    // Like the other files, one that the chosen folder lacks is the shipped one.
    if (!std::filesystem::exists(file)) file = ContentFolder() / cfgFile;
    // Captures `file` by reference, after the fallback has been settled, so the message names the
    // file that was really read.
    const auto fail = [&](std::string_view why) {
        failure = fmt::format("{}: {}", file.string(), why);
        return false;
    };
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) return fail("cannot be read");
    // With exceptions turned off, malformed text gives a discarded value, which is no object
    // either, so both cases end in the same message.
    const nlohmann::json object = nlohmann::json::parse(*text, nullptr, false);
    if (!object.is_object()) return fail("holds no JSON object");

    std::string why;
    // The && chain stops at the first failure, so `why` speaks of that member. Those before it
    // have already been overwritten and those after it keep their old values, so a record that
    // failed to load should not be used.
    const bool loaded = CopyAddress(object, "fileServerLocalUrl", fileServerLocalUrl, why) &&
                        CopyAddress(object, "fileServerGlobalUrl", fileServerGlobalUrl, why) &&
                        Copy(object, "timeout", timeout, why) && Copy(object, "httpServerPort", httpServerPort, why) &&
                        Copy(object, "httpServerAddress", httpServerAddress, why) &&
                        Copy(object, "httpServerSilenceSeconds", httpServerSilenceSeconds, why) &&
                        Copy(object, "httpServerConnectionsPerAddress", httpServerConnectionsPerAddress, why) &&
                        Copy(object, "httpServerUserName", httpServerUserName, why) &&
                        Copy(object, "httpServerPassword", httpServerPassword, why) &&
                        CopyAddress(object, "resDetailServerLocalUrl", resDetailServerLocalUrl, why) &&
                        CopyAddress(object, "resDetailServerGlobalUrl", resDetailServerGlobalUrl, why) &&
                        Copy(object, "jAvatarManFile", jAvatarManFile, why) &&
                        Copy(object, "jAvatarWomanFile", jAvatarWomanFile, why) &&
                        Copy(object, "jItemFile", jItemFile, why) && Copy(object, "bExport", bExport, why) &&
                        Copy(object, "exportAccount", exportAccount, why) &&
                        Copy(object, "exportPassword", exportPassword, why);
    if (!loaded) return fail(why);
    // The member is wider than a port so that -1 or 70000 arrives unchanged and can be refused
    // here; 0 and 65535 pass.
    if (httpServerPort < 0 || httpServerPort > UINT16_MAX) return fail("\"httpServerPort\" is no port");
    if (httpServerSilenceSeconds == 0) return fail("\"httpServerSilenceSeconds\" must be at least 1");
    if (httpServerConnectionsPerAddress == 0) return fail("\"httpServerConnectionsPerAddress\" must be at least 1");
    // A name without a password, or the reverse, would leave every route open while it looks protected.
    if (httpServerUserName.empty() != httpServerPassword.empty()) {
        return fail("\"httpServerUserName\" and \"httpServerPassword\" are set only together");
    }
    // Clears the reason left by an earlier failed load.
    failure.clear();
    return true;
}

}  // namespace qv
