#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/accounts.h"
#include "backend/content_server.h"
#include "net/protocol/records/resource.h"

namespace qv::backend {

/// One resource that a creator made, with the file and thumbnail uploaded for it.
struct CreatedResource {
    int64_t resGuid = 0;
    std::string accountId;
    /// The name shown to users.
    std::string resName;
    std::string fileContext;
    int32_t fType = 0;
    int64_t resTags = 0;
    bool isShow = true;
    int32_t haveOther = 0;
    /// The server's name of the uploaded file, served at "resource/<name>"; empty until the upload.
    std::string fileName;
    int64_t fileGuid = 0;
    std::string thumbName;
    /// Seconds since 1970.
    int64_t fileTimestamp = 0;
    /// Listed among the official resources.
    bool official = false;
    /// The uploaded resources that this one uses.
    std::vector<int64_t> contains;
};

/// The file service of creators and the store's questions about their resources: "file/create", "file/upload",
/// "file/self", "file/search", "file/resContain", the quick photos' "file/phoneCreate" and "file/phoneDelete", the
/// avatar's head and whole-body pictures' "file/uploadcover" and "file/upload_figure",
/// "store/getallofficialres", "store/getResGuid",
/// "store/checkHaveOthers", "store/checkTrial" and "store/checkgoods". Uploaded files are served by the content
/// server. With a folder, the records and files survive a restart.
class FileService {
public:
    /// `folder` may be empty, to keep everything in memory.
    FileService(Server& server, Accounts& accounts, ContentServer& content, std::filesystem::path folder);

    /// Lists a resource made elsewhere, such as an official one; its file must be on the content server.
    void Add(CreatedResource resource);
    /// Null when there is no such resource.
    std::optional<CreatedResource> Find(int64_t resGuid) const;
    /// Every resource, in the order of creation.
    std::vector<CreatedResource> All() const;
    /// The image containers that "file/gm_img_update" took from signed-in accounts, by the name that came with each;
    /// kept in memory only, and nothing serves them, so the oldest go once they hold more than `kKeptImageBytes`.
    std::map<std::string, std::string> ImageUpdates() const;
    static constexpr size_t kKeptImageBytes = 64 << 20;
    /// The served name of an account's newest picture of a kind, "cover" or "figure"; nothing before the first.
    std::optional<std::string> Picture(std::string_view kind, const std::string& account) const;

private:
    void ServeFiles();
    /// The photos that map scripts take, kept in memory by their file name with the account that sent each.
    void ServeQuickShots();
    void ServeStore();
    Reply Upload(const Request& request);
    /// An account's newest head or whole-body picture, kept in memory and served by the content server.
    Reply UploadPicture(const Request& request, std::string_view kind);
    /// Whether the request shows a token of the account's sign-ins in its "Authorization: Bearer" header. The digest
    /// that the records carry proves nothing: a client that signed in with a token holds no password, so anyone can
    /// compute its digest.
    bool SignedIn(const std::string& account, const Request& request) const;
    /// Trusts the first digest that an account shows, and from then on only that one.
    bool CheckDigest(const std::string& account, const std::string& digest);
    proto::FileBaseInfo Describe(const CreatedResource& resource) const;
    CreatedResource* FindByFileName(const std::string& fileName);
    void Load();
    void Save() const;

    Server& server_;
    Accounts& accounts_;
    ContentServer& content_;
    std::filesystem::path folder_;
    std::map<int64_t, CreatedResource> resources_;
    std::map<std::string, std::string> digests_;
    Reply UpdateImage(const Request& request);

    std::map<std::string, std::string> imageUpdates_;
    /// The names of `imageUpdates_`, the oldest first, and the bytes that they hold.
    std::deque<std::string> imageOrder_;
    size_t imageBytes_ = 0;
    std::map<std::string, std::string> quickShots_;
    /// By kind and account, the served name of the picture.
    std::map<std::pair<std::string, std::string>, std::string> pictures_;
    int64_t nextGuid_ = 1000;
};

}  // namespace qv::backend
