/*
 * Starts a Backend inside the test process, calls its file and store routes over HTTP, and checks
 * both the answers and the records left in `backend->files`. Create makes a resource and yields
 * its number, Upload attaches content to that number, and Served fetches content by the name that
 * the upload returned. Some routes take the token from a header and others from a field of the
 * record. Outcomes are read from the error code in the body, which is a packed record or JSON
 * depending on the route.
 */
#include <gmock/gmock.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "backend/backend.h"
#include "core/helpers/digest.h"
#include "engine/io/http_client.h"
#include "net/protocol/records/resource_catalogue.h"
#include "net/protocol/records/resource_file.h"
#include "net/protocol/records/resource_publishing.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"

namespace qv::backend {
namespace {

using namespace proto;
using Json = nlohmann::json;

/// Shows `token` as the client does on the routes whose records have no field for it; none when empty.
HttpRequest WithToken(HttpRequest request, const std::string& token) {
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

class FileServiceTest : public test::EngineTest {
protected:
    // Runs after the member initialisers, so `backend` already exists although it is declared
    // further down.
    FileServiceTest() { SignIn(); }

    /// Ann's token is "a", bob's "b"; the accounts are kept in memory, so a restarted backend needs them again.
    void SignIn() {
        backend->accounts.Add({.account = "ann", .token = "a"});
        backend->accounts.Add({.account = "bob", .token = "b"});
    }

    // The token goes in the header, while the digest in the record is made from the account's name
    // alone. A refusal comes back in `errCode`, so callers that use just `resGuid` rely on the
    // call having succeeded.
    F2C_Resp_CreateResource Create(const std::string& account, const std::string& token, const std::string& name) {
        const C2F_Req_CreateResource asked{
            .accountId = account, .accMd5 = Md5Hex(account + "&"), .resName = name, .fType = 2};
        const HttpResponse response =
            Fetch(WithToken(HttpRequest::Post(backend->Url() + "file/create", ProtoTool::GetPacket(asked)), token));
        return ProtoTool::GetStruct<F2C_Resp_CreateResource>(response.body);
    }

    Json Upload(int64_t resGuid, const std::string& content, const std::string& token = "a", int ftype = 0) {
        // The account is ann whatever the token, so uploading to bob's resource is an attempt by
        // ann. "d" is not her digest, yet the tests expect these uploads to succeed: the token
        // decides. An `ftype` of 0 fills the resource's file and 1 its thumbnail.
        const Json info{
            {"accountid", "ann"}, {"accmd5", "d"}, {"resName", "crate"}, {"ftype", ftype}, {"Resguid", resGuid}};
        const HttpResponse response = Fetch(WithToken(
            HttpRequest::PostForm(backend->Url() + "file/upload", {HttpFormPart::Text("mapinfo", info.dump()),
                                                                   HttpFormPart::File("uploadfile", ToBytes(content))}),
            token));
        return Json::parse(response.Text());
    }

    // Returns the body without looking at the status, so a file that is gone shows only as text
    // other than the expected.
    std::string Served(const std::string& name) {
        return std::string(Fetch(HttpRequest::Get(backend->Url() + "resource/" + name)).Text());
    }

    // Declared before `backend`, whose initialiser reads it. A second backend given the same
    // folder finds the files of the first.
    std::filesystem::path uploads = dataFolder / "uploads";
    // Optional so that a test can restart it with reset and emplace. The helpers ask for Url() on
    // each request and so follow the new instance.
    std::optional<Backend> backend{std::in_place, Options{.uploadFolder = uploads}};
};

TEST_F(FileServiceTest, AnUploadIsServedUnderItsNewNameAndOutlivesARestart) {
    const F2C_Resp_CreateResource made = Create("ann", "a", "crate");
    ASSERT_EQ(made.errCode, FileErrorCode::Ok);
    const Json file = Upload(made.resGuid, "mesh bytes");
    const Json thumb = Upload(made.resGuid, "png bytes", "a", 1);
    ASSERT_EQ(file["errcode"], 0);
    EXPECT_EQ(file["resName"], "crate");
    EXPECT_EQ(file["size"], 10);
    // Both uploads go to the same resource; different names show that the thumbnail does not
    // replace the mesh.
    EXPECT_NE(file["fileName"], thumb["fileName"]);

    // The old backend is gone before the new one opens the folder, so whatever is found afterwards
    // was read back from disk.
    backend.reset();
    backend.emplace(Options{.uploadFolder = uploads});
    SignIn();
    EXPECT_EQ(Served(file["fileName"]), "mesh bytes");
    EXPECT_EQ(Served(thumb["fileName"]), "png bytes");
    const auto kept = backend->files.Find(made.resGuid);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fileName, file["fileName"].get<std::string>());
    EXPECT_EQ(kept->thumbName, thumb["fileName"].get<std::string>());
    // A new resource never takes the number of one from before the restart.
    EXPECT_GT(Create("ann", "a", "other").resGuid, file["fileguid"].get<int64_t>());
}

TEST_F(FileServiceTest, RefusesUploadsToAnotherAccountsResource) {
    const int64_t bobs = Create("bob", "b", "barrel").resGuid;
    // Ann is properly signed in here, so it is ownership that fails. Number 99 belongs to no
    // resource and gets a different code.
    EXPECT_EQ(Upload(bobs, "x")["errcode"], Code(FileErrorCode::NotFileOwner));
    EXPECT_EQ(Upload(99, "x")["errcode"], Code(FileErrorCode::ResIdError));
    // The refusal must also leave the record alone: bob's resource still has no file.
    EXPECT_TRUE(backend->files.Find(bobs)->fileName.empty());
}

TEST_F(FileServiceTest, ACreatorsRouteTakesTheAccountsOwnTokenAndNeitherItsDigestAloneNorAnothersToken) {
    const int64_t anns = Create("ann", "a", "crate").resGuid;
    // The correct digest, which anyone who knows the account's name can work out. That is why the
    // routes must not accept it by itself.
    const std::string digest = Md5Hex("ann&");
    const auto record = [&](const std::string& route, const auto& asked) {
        // Captures `route` and `asked` by value, because the returned function is called after
        // `record` has returned.
        return [this, route, asked] { return HttpRequest::Post(backend->Url() + route, ProtoTool::GetPacket(asked)); };
    };
    // The record type is passed as an argument through type_identity, since a lambda's template
    // parameter is awkward to name at the call.
    const auto errCode = []<class Answer>(std::type_identity<Answer>) {
        return [](const HttpResponse& response) { return ProtoTool::GetStruct<Answer>(response.body).errCode; };
    };
    const Json upload{{"accountid", "ann"}, {"accmd5", digest}, {"Resguid", anns}};
    const Json search{{"accountid", "ann"}, {"accmd5", digest}, {"fsubtype", 2}, {"filename", ""}};
    struct Route {
        std::string name;
        // A function rather than a finished request, because each route is asked three times and
        // Fetch consumes the request that it gets.
        std::function<HttpRequest()> request;
        std::function<FileErrorCode(const HttpResponse&)> answer;
    };
    const std::vector<Route> routes = {
        {"file/create", record("file/create", C2F_Req_CreateResource{.accountId = "ann", .accMd5 = digest}),
         errCode(std::type_identity<F2C_Resp_CreateResource>())},
        {"file/upload",
         [&] {
             return HttpRequest::PostForm(
                 backend->Url() + "file/upload",
                 {HttpFormPart::Text("mapinfo", upload.dump()), HttpFormPart::File("uploadfile", ToBytes("mesh"))});
         },
         [](const HttpResponse& response) {
             // An answer without the field reads as -1 instead of throwing.
             return static_cast<FileErrorCode>(Json::parse(response.Text()).value("errcode", -1));
         }},
        {"file/self",
         [&] { return HttpRequest::Get(backend->Url() + "file/self?accountid=ann&subtype=2&accmd5=" + digest); },
         errCode(std::type_identity<F2C_Resp_PlayerSelfFile>())},
        {"file/search",
         [&] {
             return HttpRequest::PostForm(backend->Url() + "file/search",
                                          {HttpFormPart::Text("searchinfo", search.dump())});
         },
         errCode(std::type_identity<F2C_Resp_SearchFileInfo>())},
        {"store/getallofficialres",
         record("store/getallofficialres", C2F_Req_GetAllOfficialResInfo{.account = "ann", .md5 = digest}),
         errCode(std::type_identity<F2C_Resp_GetAllOfficialResInfo>())},
        {"store/checkgoods",
         record("store/checkgoods", C2F_Req_CheckGoodsId{.account = "ann", .md5 = digest, .goods = {4}}),
         errCode(std::type_identity<F2C_Resp_CheckGoodsId>())},
    };
    // The refused tries come first, so the checks after the loop see only what ann's own token
    // brought about.
    for (const Route& route : routes) {
        // Ann's digest alone, and with bob's token, then with her own.
        for (const std::string token : {"", "b"}) {
            EXPECT_EQ(route.answer(Fetch(WithToken(route.request(), token))), FileErrorCode::AuthError)
                << route.name << " with the token '" << token << "'";
        }
        // Any code but AuthError will do, as what a route finds for these arguments is not the
        // point here.
        EXPECT_NE(route.answer(Fetch(WithToken(route.request(), "a"))), FileErrorCode::AuthError) << route.name;
    }
    // Only the resource made with ann's token, and one file uploaded with it.
    EXPECT_EQ(backend->files.All().size(), 2u);
    // The two resources counted above are the one made at the start and the one from the accepted
    // file/create. The accepted upload added none but gave the first its file.
    EXPECT_FALSE(backend->files.Find(anns)->fileName.empty());
}

TEST_F(FileServiceTest, ASectionOfAPictureIsServedOnlyWhenItLiesWithinTheFile) {
    const int64_t guid = Create("ann", "a", "poster").resGuid;
    // After the container's header of 64 bytes, the picture's own file of ten.
    const std::string container = std::string(64, 'h') + "0123456789";
    // Builds its own form because Upload has no way to pass `filePos`. Positions count from the
    // end of the 64-byte header and the end is inclusive: 2 to 4 are bytes 66 to 68 of the
    // container and give "234".
    const auto upload = [&](int64_t start, int64_t end) {
        const Json info{{"accountid", "ann"},
                        {"accmd5", "d"},
                        {"Resguid", guid},
                        {"filePos", Json::array({{{"posId", 0}, {"posStart", start}, {"posEnd", end}}})}};
        const HttpResponse response =
            Fetch(WithToken(HttpRequest::PostForm(backend->Url() + "file/upload",
                                                  {HttpFormPart::Text("mapinfo", info.dump()),
                                                   HttpFormPart::File("uploadfile", ToBytes(container))}),
                            "a"));
        return Json::parse(response.Text());
    };
    const Json whole = upload(0, 9);
    ASSERT_EQ(whole["errcode"], 0);
    EXPECT_EQ(Served(whole["fileName"]), "0123456789");
    EXPECT_EQ(Served(upload(2, 4)["fileName"]), "234");
    // An end at the file's size, one past its last byte, or past it, and a start after the end.
    for (const auto& [start, end] : {std::pair{0, 10}, {5, 11}, {-1, 3}, {4, 3}}) {
        // With ten bytes the last valid end is 9. A start of -1 would reach back into the header
        // and serve one of its bytes.
        EXPECT_EQ(upload(start, end)["errcode"], Code(FileErrorCode::ResFileError)) << start << ".." << end;
    }
}

TEST_F(FileServiceTest, OnlyTheOwnerSaysWhatAResourceContains) {
    const int64_t anns = Create("ann", "a", "crate").resGuid;
    const auto contain = [&](const std::string& account, const std::string& token, std::vector<int64_t> parts) {
        // This route reads the token from the record itself, so no header is added.
        const C2F_Req_ResGuidContain asked{.account = account, .token = token, .resGuid = anns, .resGuidLst = parts};
        return ProtoTool::GetStruct<F2C_Resp_ResGuidContain>(
                   Fetch(HttpRequest::Post(backend->Url() + "file/resContain", ProtoTool::GetPacket(asked))).body)
            .errCode;
    };
    EXPECT_EQ(contain("ann", "a", {7, 8}), FileErrorCode::Ok);
    // Bob's token is valid, so he is told that he is not the owner; a token that fits no sign-in
    // gets AuthError instead.
    EXPECT_EQ(contain("bob", "b", {9}), FileErrorCode::NotOwner);
    EXPECT_EQ(contain("ann", "wrong", {9}), FileErrorCode::AuthError);
    // Both refused calls asked for {9}, so finding {7, 8} shows that neither replaced the list.
    EXPECT_EQ(backend->files.Find(anns)->contains, (std::vector<int64_t>{7, 8}));
}

TEST_F(FileServiceTest, AListHoldsOthersResourcesOnlyWhenAnotherAccountMadeOneOfThem) {
    const int64_t anns = Create("ann", "a", "crate").resGuid;
    const int64_t bobs = Create("bob", "b", "barrel").resGuid;
    const auto check = [&](const std::string& token, std::vector<int64_t> parts) {
        const C2F_Req_CheckHaveOthers asked{.account = "ann", .token = token, .resGuidLst = parts};
        return ProtoTool::GetStruct<F2C_Resp_CheckHaveOthers>(
            Fetch(HttpRequest::Post(backend->Url() + "store/checkHaveOthers", ProtoTool::GetPacket(asked))).body);
    };
    // A resource that nobody made is nobody else's either.
    EXPECT_EQ(check("a", {anns, 99}).haveOthers, 0);
    EXPECT_EQ(check("a", {anns, bobs}).haveOthers, 1);
    // Bob's resource would count as another's, but the wrong token is turned away with an error
    // first.
    EXPECT_EQ(check("wrong", {bobs}).errCode, FileErrorCode::AuthError);
}

TEST_F(FileServiceTest, AQuickShotIsDeletedOnlyByTheAccountThatTookIt) {
    const auto take = [&](const std::string& account, const std::string& token) {
        const C2F_Req_CreateQuickShot asked{.account = account, .token = token, .fileData = ToBytes("png")};
        // A failed shot shows as an empty name, which the test checks before it goes on.
        return ProtoTool::GetStruct<F2C_Resp_CreateQuickShot>(
                   Fetch(HttpRequest::Post(backend->Url() + "file/phoneCreate", ProtoTool::GetPacket(asked))).body)
            .fileName;
    };
    const auto remove = [&](const std::string& account, const std::string& token, const std::string& name) {
        const C2F_Req_DeleteQuickShot asked{.account = account, .token = token, .fileName = name};
        return ProtoTool::GetStruct<F2C_Resp_DeleteQuickShot>(
                   Fetch(HttpRequest::Post(backend->Url() + "file/phoneDelete", ProtoTool::GetPacket(asked))).body)
            .errCode;
    };
    const std::string anns = take("ann", "a");
    ASSERT_FALSE(anns.empty());
    // The refusals run before ann's own delete, and fetching the picture after them shows that
    // none of them removed it.
    EXPECT_EQ(remove("bob", "b", anns), FileErrorCode::NotOwner);
    EXPECT_EQ(remove("ann", "wrong", anns), FileErrorCode::AuthError);
    EXPECT_EQ(remove("bob", "b", "Q0_none"), FileErrorCode::ResFileNotFound);
    EXPECT_EQ(Served(anns), "png") << "still served";
    EXPECT_EQ(remove("ann", "a", anns), FileErrorCode::Ok);
    EXPECT_NE(Served(anns), "png");
    // A second delete finds nothing, so the record went together with the content.
    EXPECT_EQ(remove("ann", "a", anns), FileErrorCode::ResFileNotFound);
}

}  // namespace
}  // namespace qv::backend
