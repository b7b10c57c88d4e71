/*
 * Converts the index records to JSON files and back. The readers share ReadRecord, which turns an
 * unusable file into an empty optional, so callers need no exception handling for damaged JSON.
 */
#include "resources/store/index_files.h"

#include "core/helpers/json_util.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"

namespace qv {

// The member names serve as the JSON keys, so renaming a field changes the file format. A key that
// is absent leaves the member at its default and does not count as damage.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FileInfo, FileName, Md5, Name)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FileIndex, Files)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FileMappingInfo, Key, Value)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Local2ServerFiles, Mapping)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GmUploadInfo, Name, Md5)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GmUploadFile, infos)

namespace {

template <class Record>
std::optional<Record> ReadRecord(const std::filesystem::path& file) {
    // A file that cannot be read becomes empty text here, and so gives nothing without the log
    // entry that damaged JSON gets.
    const std::string text = ReadTextFile(file).value_or("");
    try {
        return text.empty() ? std::nullopt : JsonUtil::fromJson<Record>(text);
    } catch (const DecodeError& error) {
        LogService::LogError("{0} is damaged: {1}", file.string(), error.what());
        return std::nullopt;
    }
}

}  // namespace

std::optional<FileIndex> ReadFileIndex(const std::filesystem::path& file) {
    return ReadRecord<FileIndex>(file);
}

void WriteFileIndex(const std::filesystem::path& file, const FileIndex& index) {
    // The result is dropped on purpose: callers of this one are not told of a failure.
    std::ignore = WriteFileAtomically(file, JsonUtil::toJson(index));
}

std::optional<Local2ServerFiles> ReadLocal2ServerFiles(const std::filesystem::path& file) {
    return ReadRecord<Local2ServerFiles>(file);
}

bool WriteLocal2ServerFiles(const std::filesystem::path& file, const Local2ServerFiles& files) {
    return WriteFileAtomically(file, JsonUtil::toJson(files));
}

std::optional<GmUploadFile> ReadGmUploadFile(const std::filesystem::path& file) {
    return ReadRecord<GmUploadFile>(file);
}

}  // namespace qv
