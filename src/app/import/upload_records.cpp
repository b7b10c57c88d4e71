/*
 * Turns upload and search records into JSON text, reads the answer to an upload and keeps the
 * local backup index in a file. ToJson and ToLoggedJson share one builder for a record and differ
 * only in the digest handed to it. Unreadable input is treated in two ways: an upload's answer
 * throws DecodeError, while a damaged index is logged and read as empty.
 */
#include "app/import/upload_records.h"

#include <nlohmann/json.hpp>

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// Takes the place of accmd5 in the logged text, which keeps the digest out of the log.
constexpr const char* kHidden = "";

std::string Dump(const Json& json) {
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them, for
    // instance on a name in another encoding.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json UploadJson(const UploadInfo& info, const std::string& digest) {
    Json json{{"accountid", info.accountid},
              {"accmd5", digest},
              {"resName", info.resName},
              {"goodsguid", info.goodsguid},
              {"ftype", info.ftype}};
    if (info.filePos) {
        // ordered_json holds its members in a vector, so the reference is good only until the next
        // key is added: fill the list before `IsHave`.
        Json& positions = json["filePos"] = Json::array();
        for (const FilePos& pos : *info.filePos) {
            positions.push_back({{"posId", pos.posId}, {"posStart", pos.posStart}, {"posEnd", pos.posEnd}});
        }
    }
    json["IsHave"] = info.IsHave;
    json["HaveOther"] = info.HaveOther;
    json["Resguid"] = info.Resguid;
    // As with filePos, the key is left out when there is no value, whereas a filePos list without
    // elements is still written as [].
    if (info.ScriptName) json["ScriptName"] = *info.ScriptName;
    json["Import"] = info.Import;
    return json;
}

Json SearchJson(const SearchInfo& info, const std::string& digest) {
    return {{"accountid", info.accountid},
            {"accmd5", digest},
            {"filename", info.filename},
            {"fsubtype", info.fsubtype},
            {"Timestamp", info.Timestamp}};
}

}  // namespace

std::string UploadInfo::ToJson() const {
    return Dump(UploadJson(*this, accmd5));
}

std::string UploadInfo::ToLoggedJson() const {
    return Dump(UploadJson(*this, kHidden));
}

std::string SearchInfo::ToJson() const {
    return Dump(SearchJson(*this, accmd5));
}

std::string SearchInfo::ToLoggedJson() const {
    return Dump(SearchJson(*this, kHidden));
}

UploadInfoResult UploadInfoResult::Parse(std::string_view text) {
    try {
        const Json json = Json::parse(text);
        if (!json.is_object()) throw DecodeError("an upload's answer is not an object");
        // A missing key takes its default, but a value of the wrong type throws, and the catch
        // below turns that into DecodeError.
        return {.errcode = json.value("errcode", 0),
                .fileguid = json.value("fileguid", int64_t{0}),
                .fileName = json.value("fileName", ""),
                .resName = json.value("resName", ""),
                .size = json.value("size", int64_t{0})};
    } catch (const Json::exception& error) {
        throw DecodeError(error.what());
    }
}

namespace LocalBackup {

FileIndex Read(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text || text->empty()) return {};
    try {
        const Json json = Json::parse(*text);
        FileIndex index{.MaxId = json.value("MaxId", 0)};
        for (const Json& each : json.value("Files", Json::array())) {
            // One entry of the wrong type throws and so drops the whole index, not just itself.
            index.Files.push_back({each.value("Name", ""), each.value("assetType", 0), each.value("Md5", "")});
        }
        return index;
    } catch (const Json::exception& error) {
        LogService::LogError("{0} is damaged: {1}", file.string(), error.what());
        return {};
    }
}

bool Write(const std::filesystem::path& file, const FileIndex& index) {
    Json files = Json::array();
    for (const FileInfo& each : index.Files) {
        files.push_back({{"Name", each.Name}, {"assetType", each.assetType}, {"Md5", each.Md5}});
    }
    return WriteFileAtomically(file, Dump({{"MaxId", index.MaxId}, {"Files", files}}));
}

}  // namespace LocalBackup
}  // namespace qv
