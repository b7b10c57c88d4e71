#include "backend/file_service.h"

#include <fmt/format.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "engine/base/console.h"
#include "engine/io/files.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/resource_file.h"
#include "net/protocol/records/resource_publishing.h"

namespace qv::backend {
namespace {

using namespace proto;
using Json = nlohmann::ordered_json;

constexpr const char* kIndexName = "files.json";
constexpr int kThumbnail = 1;
/// The avatar's pictures are a few hundred pixels across; a larger upload is no such picture.
constexpr size_t kMaxPictureBytes = 4 << 20;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Json ToJson(const CreatedResource& r) {
    return {{"resGuid", r.resGuid},         {"accountId", r.accountId}, {"resName", r.resName},
            {"fileContext", r.fileContext}, {"fType", r.fType},         {"resTags", r.resTags},
            {"isShow", r.isShow},           {"haveOther", r.haveOther}, {"fileName", r.fileName},
            {"fileGuid", r.fileGuid},       {"thumbName", r.thumbName}, {"fileTimestamp", r.fileTimestamp},
            {"official", r.official},       {"contains", r.contains}};
}

CreatedResource FromJson(const Json& j) {
    CreatedResource r;
    r.resGuid = j.value("resGuid", int64_t{0});
    r.accountId = j.value("accountId", "");
    r.resName = j.value("resName", "");
    r.fileContext = j.value("fileContext", "");
    r.fType = j.value("fType", 0);
    r.resTags = j.value("resTags", int64_t{0});
    r.isShow = j.value("isShow", true);
    r.haveOther = j.value("haveOther", 0);
    r.fileName = j.value("fileName", "");
    r.fileGuid = j.value("fileGuid", int64_t{0});
    r.thumbName = j.value("thumbName", "");
    r.fileTimestamp = j.value("fileTimestamp", int64_t{0});
    r.official = j.value("official", false);
    r.contains = j.value("contains", std::vector<int64_t>{});
    return r;
}

Reply UploadAnswer(FileErrorCode error, const CreatedResource* resource = nullptr, size_t size = 0,
                   const std::string& fileName = {}) {
    const Json answer{{"errcode", Code(error)},
                      {"fileguid", resource ? resource->fileGuid : 0},
                      {"fileName", fileName},
                      {"resName", resource ? resource->resName : ""},
                      {"size", size}};
    return Reply::Json(answer.dump());
}

bool Matches(const CreatedResource& resource, int32_t type, const std::string& search) {
    return resource.fType == type && resource.resName.find(search) != std::string::npos;
}

}  // namespace

FileService::FileService(Server& server, Accounts& accounts, ContentServer& content, std::filesystem::path folder)
    : server_(server), accounts_(accounts), content_(content), folder_(std::move(folder)) {
    Load();
    ServeFiles();
    ServeQuickShots();
    ServeStore();
}

void FileService::Add(CreatedResource resource) {
    const auto lock = server_.Lock();
    nextGuid_ = std::max(nextGuid_, std::max(resource.resGuid, resource.fileGuid) + 1);
    resources_[resource.resGuid] = std::move(resource);
    Save();
}

std::optional<CreatedResource> FileService::Find(int64_t resGuid) const {
    const auto lock = server_.Lock();
    const auto found = resources_.find(resGuid);
    return found == resources_.end() ? std::nullopt : std::optional(found->second);
}

std::vector<CreatedResource> FileService::All() const {
    const auto lock = server_.Lock();
    std::vector<CreatedResource> all;
    for (const auto& [guid, resource] : resources_) all.push_back(resource);
    return all;
}

std::map<std::string, std::string> FileService::ImageUpdates() const {
    const auto lock = server_.Lock();
    return imageUpdates_;
}

std::optional<std::string> FileService::Picture(std::string_view kind, const std::string& account) const {
    const auto lock = server_.Lock();
    const auto found = pictures_.find({std::string(kind), account});
    return found == pictures_.end() ? std::nullopt : std::optional(found->second);
}

bool FileService::SignedIn(const std::string& account, const Request& request) const {
    return !account.empty() && !request.bearer.empty() && accounts_.SignIn(account, request.bearer);
}

bool FileService::CheckDigest(const std::string& account, const std::string& digest) {
    if (account.empty() || digest.empty()) return false;
    return digests_.try_emplace(account, digest).first->second == digest;
}

FileBaseInfo FileService::Describe(const CreatedResource& r) const {
    return {.resGuid = r.resGuid,
            .resourceName = r.fileName,
            .fileName = r.resName,
            .state = FileStatus::UnCheck,
            .thumbName = r.thumbName,
            .fileTimestamp = r.fileTimestamp,
            .resType = static_cast<ResourceType>(r.fType),
            .isShow = r.isShow ? 1 : 0,
            .isofficial = r.official ? OfficialType::Official : OfficialType::NotOfficial,
            .accountId = r.accountId,
            .haveOther = r.haveOther};
}

CreatedResource* FileService::FindByFileName(const std::string& fileName) {
    for (auto& [guid, resource] : resources_) {
        if (!fileName.empty() && resource.fileName == fileName) return &resource;
    }
    return nullptr;
}

void FileService::ServeFiles() {
    server_.On("file/create", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2F_Req_CreateResource>(AsBytes(request.body));
        if (!SignedIn(asked.accountId.value_or(""), request)) {
            return Reply::Of(F2C_Resp_CreateResource{FileErrorCode::AuthError});
        }
        CreatedResource made{.resGuid = nextGuid_++,
                             .accountId = *asked.accountId,
                             .resName = asked.resName.value_or(""),
                             .fileContext = asked.fileContext,
                             .fType = asked.fType,
                             .resTags = asked.resTags,
                             .isShow = asked.isShow,
                             .haveOther = asked.haveOther,
                             .fileTimestamp = Now()};
        const F2C_Resp_CreateResource answer{.resName = made.resName, .resGuid = made.resGuid};
        resources_[made.resGuid] = std::move(made);
        Save();
        return Reply::Of(answer);
    });
    server_.On("file/upload", [this](const Request& request) { return Upload(request); });
    server_.On("file/gm_img_update", [this](const Request& request) { return UpdateImage(request); });
    server_.On("file/self", [this](const Request& request) {
        const std::string account = request.Param("accountid");
        if (!SignedIn(account, request)) {
            return Reply::Of(F2C_Resp_PlayerSelfFile{FileErrorCode::AuthError});
        }
        F2C_Resp_PlayerSelfFile answer;
        const auto type = static_cast<int32_t>(request.Number("subtype"));
        for (const auto& [guid, resource] : resources_) {
            if (resource.accountId == account && !resource.fileName.empty() &&
                Matches(resource, type, request.Param("search"))) {
                answer.fileInfos.push_back(Describe(resource));
            }
        }
        answer.fileCount = static_cast<int32_t>(answer.fileInfos.size());
        return Reply::Of(answer);
    });
    server_.On("file/search", [this](const Request& request) {
        const Json asked = Json::parse(request.Param("searchinfo"), nullptr, /*allow_exceptions=*/false);
        if (!asked.is_object()) return Reply{Reply::kBadRequest};
        if (!SignedIn(asked.value("accountid", ""), request)) {
            return Reply::Of(F2C_Resp_SearchFileInfo{FileErrorCode::AuthError});
        }
        F2C_Resp_SearchFileInfo answer;
        for (const auto& [guid, resource] : resources_) {
            if (!resource.fileName.empty() && resource.isShow &&
                Matches(resource, asked.value("fsubtype", 0), asked.value("filename", ""))) {
                answer.fileInfos.push_back(Describe(resource));
            }
        }
        return Reply::Of(answer);
    });
    server_.OnRecord<C2F_Req_ResGuidContain>("file/resContain", [this](const auto& asked) {
        const std::string account = asked.account.value_or("");
        if (!accounts_.SignIn(account, asked.token.value_or(""))) {
            return F2C_Resp_ResGuidContain{FileErrorCode::AuthError};
        }
        const auto found = resources_.find(asked.resGuid);
        if (found == resources_.end()) return F2C_Resp_ResGuidContain{FileErrorCode::ResIdError};
        if (found->second.accountId != account) return F2C_Resp_ResGuidContain{FileErrorCode::NotOwner};
        found->second.contains = asked.resGuidLst;
        Save();
        return F2C_Resp_ResGuidContain{};
    });
}

void FileService::ServeQuickShots() {
    server_.OnRecord<C2F_Req_CreateQuickShot>("file/phoneCreate", [this](const auto& asked) {
        const std::string account = asked.account.value_or("");
        if (!accounts_.SignIn(account, asked.token.value_or(""))) {
            return F2C_Resp_CreateQuickShot{FileErrorCode::AuthError};
        }
        if (!asked.fileData || asked.fileData->empty()) return F2C_Resp_CreateQuickShot{FileErrorCode::ResFileError};
        const std::string fileName = fmt::format("Q{}_{}", nextGuid_++, Md5Hex(*asked.fileData).substr(0, 8));
        content_.Add(fileName, *asked.fileData);
        quickShots_[fileName] = account;
        return F2C_Resp_CreateQuickShot{.fileName = fileName};
    });
    server_.OnRecord<C2F_Req_DeleteQuickShot>("file/phoneDelete", [this](const auto& asked) {
        const std::string account = asked.account.value_or("");
        if (!accounts_.SignIn(account, asked.token.value_or(""))) {
            return F2C_Resp_DeleteQuickShot{FileErrorCode::AuthError};
        }
        const std::string& fileName = asked.fileName;
        const auto found = quickShots_.find(fileName);
        if (found == quickShots_.end()) return F2C_Resp_DeleteQuickShot{FileErrorCode::ResFileNotFound};
        if (found->second != account) return F2C_Resp_DeleteQuickShot{FileErrorCode::NotOwner};
        content_.Remove(fileName);
        quickShots_.erase(found);
        return F2C_Resp_DeleteQuickShot{.fileName = fileName};
    });
    server_.On("file/uploadcover", [this](const Request& request) { return UploadPicture(request, "cover"); });
    server_.On("file/upload_figure", [this](const Request& request) { return UploadPicture(request, "figure"); });
}

Reply FileService::UploadPicture(const Request& request, std::string_view kind) {
    // The uploader takes any answer but a failed status for success, so a refusal is a status of its own.
    const Json info = Json::parse(request.Param("accountInfo"), nullptr, /*allow_exceptions=*/false);
    const auto file = request.params.find("uploadfile");
    if (!info.is_object() || file == request.params.end()) return {Reply::kBadRequest};
    const std::string account = info.value("accountid", "");
    // Anyone can compute the digest, so the upload must also carry the account's signed-in token. It is checked
    // first, so that a stranger's request leaves no digest remembered for the account.
    if (!accounts_.SignIn(account, request.Param("token"))) return {Reply::kForbidden};
    if (!CheckDigest(account, info.value("accmd5", ""))) return {Reply::kForbidden};
    const std::string& picture = file->second;
    if (picture.size() > kMaxPictureBytes || !picture.starts_with(kPngSignature) ||
        info.value("filesize", int64_t{-1}) != std::ssize(picture)) {
        return {Reply::kBadRequest};
    }
    // Named for the picture's content, so that a cached copy of the one before is never taken for it.
    const std::string fileName = fmt::format("{}{}_{}.png", kind, nextGuid_++, Md5Hex(picture).substr(0, 8));
    std::string& kept = pictures_[{std::string(kind), account}];
    if (!kept.empty()) content_.Remove(kept);
    kept = fileName;
    content_.Add(fileName, AsBytes(picture));
    return Reply::Json(Json{{"errcode", 0}, {"fileName", fileName}}.dump());
}

Reply FileService::UpdateImage(const Request& request) {
    const Json info = Json::parse(request.Param("mapinfo"), nullptr, /*allow_exceptions=*/false);
    const auto file = request.params.find("uploadfile");
    if (!info.is_object() || !info.contains("filePos") || file == request.params.end()) {
        return Reply{Reply::kBadRequest};
    }
    // The description names no account: the token alone shows whose the upload is.
    if (!accounts_.Holder(request.bearer)) return Reply{Reply::kForbidden};
    const std::string name = info.value("resName", "");
    if (const auto kept = imageUpdates_.find(name); kept != imageUpdates_.end()) {
        imageBytes_ -= kept->second.size();
        imageUpdates_.erase(kept);
        std::erase(imageOrder_, name);
    }
    imageBytes_ += file->second.size();
    imageUpdates_[name] = file->second;
    imageOrder_.push_back(name);
    // The newest stays, whatever its size: the request's own cap bounds it.
    while (imageBytes_ > kKeptImageBytes && imageOrder_.size() > 1) {
        const auto oldest = imageUpdates_.find(imageOrder_.front());
        imageBytes_ -= oldest->second.size();
        imageUpdates_.erase(oldest);
        imageOrder_.pop_front();
    }
    return Reply::Json(R"({"errcode":0})");
}

Reply FileService::Upload(const Request& request) {
    const Json info = Json::parse(request.Param("mapinfo"), nullptr, /*allow_exceptions=*/false);
    if (!info.is_object() || !request.params.contains("uploadfile")) return {Reply::kBadRequest};
    const std::string account = info.value("accountid", "");
    if (!SignedIn(account, request)) return UploadAnswer(FileErrorCode::AuthError);
    const auto found = resources_.find(info.value("Resguid", int64_t{0}));
    if (found == resources_.end()) return UploadAnswer(FileErrorCode::ResIdError);
    CreatedResource& resource = found->second;
    if (resource.accountId != account) return UploadAnswer(FileErrorCode::NotFileOwner);

    std::string content = request.params.at("uploadfile");
    // A picture comes as a container of its encodings; the file served is the section of the picture's own file.
    if (const Json positions = info.value("filePos", Json::array()); positions.is_array()) {
        for (const Json& position : positions) {
            if (position.value("posId", -1) != 0) continue;
            constexpr int64_t kHeaderSize = 64;
            const int64_t first = kHeaderSize + position.value("posStart", int64_t{-1});
            const int64_t last = kHeaderSize + position.value("posEnd", int64_t{-1});
            if (first < kHeaderSize || last < first || last >= std::ssize(content)) {
                return UploadAnswer(FileErrorCode::ResFileError);
            }
            content = content.substr(first, last - first + 1);
        }
    }
    const int64_t fileGuid = nextGuid_++;
    const bool isThumbnail = info.value("ftype", 0) == kThumbnail;
    // Named for the upload and its content, so that a cached copy of an earlier upload is never taken for it.
    const std::string fileName =
        fmt::format("{}{}_{}", isThumbnail ? "T" : "F", fileGuid, Md5Hex(content).substr(0, 8));
    if (!folder_.empty() && !WriteFileAtomically(folder_ / fileName, content)) {
        console::Error("Backend: cannot keep the upload {}", fileName);
        return UploadAnswer(FileErrorCode::ResFileError);
    }
    content_.Add(fileName, AsBytes(content));
    if (isThumbnail) {
        resource.thumbName = fileName;
    } else {
        resource.fileName = fileName;
        resource.fileGuid = fileGuid;
        resource.fileTimestamp = Now();
    }
    Save();
    return UploadAnswer(FileErrorCode::Ok, &resource, content.size(), fileName);
}

void FileService::ServeStore() {
    server_.On("store/getallofficialres", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2F_Req_GetAllOfficialResInfo>(AsBytes(request.body));
        if (!SignedIn(asked.account.value_or(""), request)) {
            return Reply::Of(F2C_Resp_GetAllOfficialResInfo{FileErrorCode::AuthError});
        }
        F2C_Resp_GetAllOfficialResInfo answer{.errCode = FileErrorCode::Ok};
        for (const auto& [guid, resource] : resources_) {
            if (resource.official) answer.fileInfos.push_back(Describe(resource));
        }
        return Reply::Of(answer);
    });
    server_.OnRecord<C2F_Req_GetResGuid>("store/getResGuid", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account.value_or(""), asked.token.value_or(""))) {
            return F2C_Resp_GetResGuid{FileErrorCode::AuthError};
        }
        const CreatedResource* resource = FindByFileName(asked.fileName.value_or(""));
        return resource ? F2C_Resp_GetResGuid{.resGuid = resource->resGuid}
                        : F2C_Resp_GetResGuid{FileErrorCode::ResFileNotFound};
    });
    server_.OnRecord<C2F_Req_CheckHaveOthers>("store/checkHaveOthers", [this](const auto& asked) {
        const std::string& account = asked.account;
        if (!accounts_.SignIn(account, asked.token)) {
            return F2C_Resp_CheckHaveOthers{FileErrorCode::AuthError};
        }
        int32_t haveOthers = 0;
        for (const int64_t guid : asked.resGuidLst) {
            const auto found = resources_.find(guid);
            if (found != resources_.end() && found->second.accountId != account) haveOthers = 1;
        }
        return F2C_Resp_CheckHaveOthers{.haveOthers = haveOthers};
    });
    // Nothing is sold here, so nothing is on trial either.
    server_.OnRecord<C2F_Req_CheckTrial>("store/checkTrial", [this](const auto& asked) {
        if (!accounts_.SignIn(asked.account.value_or(""), asked.token.value_or(""))) {
            return F2C_Resp_CheckTrial{FileErrorCode::AuthError};
        }
        return F2C_Resp_CheckTrial{};
    });
    server_.On("store/checkgoods", [this](const Request& request) {
        const auto asked = ProtoTool::GetStruct<C2F_Req_CheckGoodsId>(AsBytes(request.body));
        if (!SignedIn(asked.account, request)) return Reply::Of(F2C_Resp_CheckGoodsId{FileErrorCode::AuthError});
        return Reply::Of(F2C_Resp_CheckGoodsId{asked.goods.empty() ? FileErrorCode::NotFindGoods : FileErrorCode::Ok});
    });
}

void FileService::Load() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder_, ignored);
    const std::optional<std::string> text = ReadTextFile(folder_ / kIndexName);
    if (!text) return;
    const Json index = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!index.is_array()) {
        console::Error("Backend: the file index in {} is damaged and is started anew", folder_.string());
        return;
    }
    for (const Json& each : index) {
        CreatedResource resource = FromJson(each);
        for (const std::string* name : {&resource.fileName, &resource.thumbName}) {
            // The index is ours, but a name in it must still not lead out of the folder.
            if (name->empty() || name->find('/') != std::string::npos) continue;
            if (const std::optional<Bytes> content = ReadFile(folder_ / *name)) content_.Add(*name, *content);
        }
        nextGuid_ = std::max(nextGuid_, std::max(resource.resGuid, resource.fileGuid) + 1);
        resources_[resource.resGuid] = std::move(resource);
    }
}

void FileService::Save() const {
    if (folder_.empty()) return;
    Json index = Json::array();
    for (const auto& [guid, resource] : resources_) index.push_back(ToJson(resource));
    if (!WriteFileAtomically(folder_ / kIndexName, index.dump())) {
        console::Error("Backend: cannot write the file index in {}", folder_.string());
    }
}

}  // namespace qv::backend
