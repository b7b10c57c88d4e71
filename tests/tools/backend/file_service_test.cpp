#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "backend/backend.h"
#include "engine/io/http_client.h"
#include "net/protocol/records/resource_file.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"

namespace qv::backend {
namespace {

using namespace proto;
using Json = nlohmann::json;

class FileServiceTest : public test::EngineTest {
protected:
    F2C_Resp_CreateResource Create(const std::string& account, const std::string& digest, const std::string& name) {
        const C2F_Req_CreateResource asked{.accountId = account, .accMd5 = digest, .resName = name, .fType = 2};
        const HttpResponse response =
            Fetch(HttpRequest::Post(backend->Url() + "file/create", ProtoTool::GetPacket(asked)));
        return ProtoTool::GetStruct<F2C_Resp_CreateResource>(response.body);
    }

    Json Upload(int64_t resGuid, const std::string& content, const std::string& digest = "d", int ftype = 0) {
        const Json info{
            {"accountid", "ann"}, {"accmd5", digest}, {"resName", "crate"}, {"ftype", ftype}, {"Resguid", resGuid}};
        const HttpResponse response = Fetch(HttpRequest::PostForm(
            backend->Url() + "file/upload",
            {HttpFormPart::Text("mapinfo", info.dump()), HttpFormPart::File("uploadfile", ToBytes(content))}));
        return Json::parse(response.Text());
    }

    std::string Served(const std::string& name) {
        return std::string(Fetch(HttpRequest::Get(backend->Url() + "resource/" + name)).Text());
    }

    std::filesystem::path uploads = dataFolder / "uploads";
    std::optional<Backend> backend{std::in_place, Options{.uploadFolder = uploads}};
};

TEST_F(FileServiceTest, AnUploadIsServedUnderItsNewNameAndOutlivesARestart) {
    const F2C_Resp_CreateResource made = Create("ann", "d", "crate");
    ASSERT_EQ(made.errCode, FileErrorCode::Ok);
    const Json file = Upload(made.resGuid, "mesh bytes");
    const Json thumb = Upload(made.resGuid, "png bytes", "d", 1);
    ASSERT_EQ(file["errcode"], 0);
    EXPECT_EQ(file["resName"], "crate");
    EXPECT_EQ(file["size"], 10);
    EXPECT_NE(file["fileName"], thumb["fileName"]);

    backend.reset();
    backend.emplace(Options{.uploadFolder = uploads});
    EXPECT_EQ(Served(file["fileName"]), "mesh bytes");
    EXPECT_EQ(Served(thumb["fileName"]), "png bytes");
    const auto kept = backend->files.Find(made.resGuid);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fileName, file["fileName"].get<std::string>());
    EXPECT_EQ(kept->thumbName, thumb["fileName"].get<std::string>());
    // A new resource never takes the number of one from before the restart.
    EXPECT_GT(Create("ann", "d", "other").resGuid, file["fileguid"].get<int64_t>());
}

TEST_F(FileServiceTest, RefusesAStrangersDigestAndUploadsToAnotherAccountsResource) {
    const int64_t anns = Create("ann", "d", "crate").resGuid;
    EXPECT_EQ(Create("ann", "wrong", "crate").errCode, FileErrorCode::AuthError);
    EXPECT_EQ(Upload(anns, "x", "wrong")["errcode"], Code(FileErrorCode::AuthError));
    const int64_t bobs = Create("bob", "b", "barrel").resGuid;
    EXPECT_EQ(Upload(bobs, "x")["errcode"], Code(FileErrorCode::NotFileOwner));
    EXPECT_EQ(Upload(99, "x")["errcode"], Code(FileErrorCode::ResIdError));
    EXPECT_TRUE(backend->files.Find(bobs)->fileName.empty());
}

}  // namespace
}  // namespace qv::backend
