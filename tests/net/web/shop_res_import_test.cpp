#include <fmt/format.h>

#include <functional>

#include "net/protocol/dynamic_record.h"
#include "net/web/endpoints/files.h"
#include "net/web/endpoints/maps.h"
#include "net/web/endpoints/outfit_lookups.h"
#include "net/web/endpoints/store.h"
#include "net/web/endpoints/team.h"
#include "web_test.h"

namespace qv::ShopResImport {
namespace {

using namespace proto;

class ShopResImportTest : public test::WebTest {
protected:
    ShopResImportTest() {
        backend.store.Add({.resGuid = 5, .FileName = "T1shirt"});
        maintainHandel = [this] { calls.push_back("maintenance"); };
        disconnectHandel = [this] { calls.push_back("disconnect"); };
        reconnectHandel = [this] { calls.push_back("reconnect"); };
    }

    ~ShopResImportTest() override {
        maintainHandel = disconnectHandel = reconnectHandel = nullptr;
        oppositeStoreUrl.clear();
    }

    void LookUp(int64_t id, bool ifInland = true) {
        const auto note = [this](const auto& answer) {
            calls.push_back(answer.resInfo ? answer.resInfo->FileName : "none");
        };
        StoreResinforesid({.resId = id}, note, "bob", "bob-md5", ifInland);
    }

    static constexpr const char* kRoute = "store/resinforesid";
    /// Of "ann&secret", from md5sum.
    static constexpr const char* kDigest = "e8805bcc4837a738601e1345b1ef2be2";
};

TEST_F(ShopResImportTest, AClientAsksAsItsUserAndARoomServerForThePlayer) {
    LookUp(5);
    EXPECT_EQ(Next(), "T1shirt");
    EXPECT_EQ(Sent<C2F_Req_ResourceDetailInfoByResId>(kRoute).account, "ann");
    EXPECT_EQ(Sent<C2F_Req_ResourceDetailInfoByResId>(kRoute).md5, kDigest);

    App().AppType = ApplicationType::Server;
    AppConst().QVAssetResDetailUrl = std::exchange(AppConst().GatewayUrl, "");
    LookUp(6);
    EXPECT_EQ(Next(), "none");
    EXPECT_EQ(Sent<C2F_Req_ResourceDetailInfoByResId>(kRoute).account, "bob");
    EXPECT_EQ(Sent<C2F_Req_ResourceDetailInfoByResId>(kRoute).md5, "bob-md5");
}

TEST_F(ShopResImportTest, TheOtherEditionHasItsOwnStore) {
    backend::Backend other;
    other.store.Add({.resGuid = 5, .FileName = "T3shirt"});
    oppositeStoreUrl = other.Url();
    LookUp(5, /*ifInland=*/false);
    EXPECT_EQ(Next(), "T3shirt");
}

TEST_F(ShopResImportTest, PostsElevenTimesAndThenAnswersOnce) {
    backend.server.Override(kRoute, {503}, 10);
    LookUp(5);
    EXPECT_EQ(Next(), "T1shirt");

    backend.server.Override(kRoute, {503}, 11);
    LookUp(5);
    EXPECT_EQ(Next(), "disconnect");
    EXPECT_EQ(Next(), "none");
    EXPECT_EQ(backend.server.Received(kRoute).size(), 22u);

    LookUp(5);
    EXPECT_EQ(Next(), "reconnect");
    EXPECT_EQ(Next(), "T1shirt");
}

TEST_F(ShopResImportTest, MaintenanceAndGarbageFailWithoutARetry) {
    backend.server.Override(kRoute, {880});
    LookUp(5);
    EXPECT_EQ(Next(), "maintenance");
    EXPECT_EQ(Next(), "none");

    backend.server.Override(kRoute, {.body = "\xFF"});
    LookUp(5);
    EXPECT_EQ(Next(), "none");
    EXPECT_EQ(backend.server.Received(kRoute).size(), 2u);
}

TEST_F(ShopResImportTest, EndpointsFillIdentityUnderEverySpelling) {
    const SendOptions once{.onFailed = [this] { calls.push_back("failed"); }, .callTimes = 0};
    disconnectHandel = reconnectHandel = nullptr;
    // Whether the stand-in serves a route or not, each call ends once, and what was sent is what counts here.
    FileCreate(
        {.resName = "rock", .sourceType = ResEditSourceType::REST_PC},
        [this](const auto&) { calls.push_back("created"); }, once);
    UpdateMapinfo(
        {}, [this](const auto&) { calls.push_back("updated"); }, once);
    ASSERT_TRUE(test::StepUntil([&] { return calls.size() == 2; }));

    const auto created = Sent<C2F_Req_CreateResource>("file/create");
    EXPECT_EQ(created.accountId, "ann");
    EXPECT_EQ(created.accMd5, kDigest);
    EXPECT_EQ(created.sourceType, ResEditSourceType::REST_PHONE);
    // The record has no field for the token, and the digest of a user who signed in with one proves nothing.
    EXPECT_EQ(backend.server.Received("file/create").at(0).bearer, "ann-token");
    EXPECT_EQ(backend.server.Received("map/update").at(0).bearer, "") << "a record's own field holds the token";
    EXPECT_EQ(Sent<C2S_UpdateMapInfo>("map/update").accountid, "ann");
    EXPECT_EQ(Sent<C2S_UpdateMapInfo>("map/update").token, "ann-token");
}

/// The texts of the request that the route received, in field order: what it says of who asks.
template <class Request, class Answer>
std::string Identity(backend::Backend& backend, const Endpoint<Request, Answer>& endpoint) {
    const auto received = backend.server.Received(endpoint.route);
    if (received.empty()) return "nothing";
    const auto request = DynamicRecord::Of(ProtoTool::GetStruct<Request>(AsBytes(received.back().body)));
    std::vector<std::string> texts;
    for (const Field& field : request.Type().fields) {
        const FieldValue value = request.Get(field.name);
        if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) texts.push_back(*text);
    }
    return fmt::format("{}", fmt::join(texts, " "));
}

TEST_F(ShopResImportTest, EveryMapAndGameRouteTakesTheTokenOrTheDigestThatItsRecordHasRoomFor) {
    const SendOptions once{.onFailed = [this] { calls.push_back("failed"); }, .callTimes = 0};
    disconnectHandel = reconnectHandel = nullptr;
    const std::string token = "ann ann-token";
    const std::string digest = fmt::format("ann {}", kDigest);
    std::vector<std::function<void()>> checks;
    const auto expect = [&](const auto& endpoint, std::string_view route, const std::string& identity) {
        endpoint(
            {}, [this](const auto&) { calls.push_back("answered"); }, once);
        checks.push_back([&, route, identity] {
            EXPECT_EQ(endpoint.route, route);
            EXPECT_EQ(endpoint.serverType, ServerType::SERVER_TYPE_FILE) << route;
            EXPECT_EQ(Identity(backend, endpoint), identity) << route;
        });
    };
    expect(GetMyMapLis, "map/self", token);
    expect(GetOneMap, "map/infoV1", digest);
    expect(GetMapDetailinfo, "map/detail", digest);
    expect(ReviewSearchGamesinfo, "map/gm_all", digest);
    expect(GMUpdateMapinfo, "map/gm_update", digest);
    expect(CreateMap, "map/create", token);
    expect(UpdateMapinfo, "map/update", token);
    expect(GetMapRecords, "map/getrecords", digest);
    expect(GetMapUploadCount, "map/getMaxRec", token);
    expect(SetMapCurSelect, "map/openRec", token);
    expect(GetMapCurSelect, "map/getCurRec", token);
    expect(MapArchive, "map/archive", token);
    expect(CreateVersion, "map/createRecord", token);
    expect(MapRecover, "map/restoreArchive", token);
    expect(UploadMapNoFile, "map/noFile", token);
    expect(DeleteRecovedMap, "map/deleteArchive", token);
    expect(QuickPulishMap, "map/shortPublic", token);
    expect(GetRegionDetail, "map/tips", token);
    expect(GetRegionStateTips, "map/regionTips", token);
    expect(GetRegionInfo, "map/regionInfo", token);
    expect(CreatGame, "game/createGame", token);
    expect(GetGameInfo, "game/getGameInfo", token);
    expect(AppendToGame, "game/appendToGame", token);
    expect(RemoveFromGame, "game/deleteFromGame", token);
    expect(GetGameMap, "game/getGameMap", token);
    expect(GetGameMapDetail, "game/getMapDetail", token);
    expect(GetGameLis, "game/getGameList", token);
    expect(SetMasterMap, "game/setMasterMap", token);
    expect(GetGameMapIds, "game/getGameMapId", token);
    ASSERT_TRUE(test::StepUntil([&] { return calls.size() == checks.size(); }));
    for (const auto& check : checks) check();
}

TEST_F(ShopResImportTest, EveryFileAndStoreRouteSignsAsItsRecordAsks) {
    const SendOptions once{.onFailed = [this] { calls.push_back("failed"); }, .callTimes = 0};
    disconnectHandel = reconnectHandel = nullptr;
    const std::string token = "ann ann-token";
    const std::string digest = fmt::format("ann {}", kDigest);
    const std::string both = digest + " ann-token";
    std::vector<std::function<void()>> checks;
    const auto expect = [&](const auto& endpoint, std::string_view route, ServerType kind, const std::string& identity,
                            bool bearer = false) {
        endpoint(
            {}, [this](const auto&) { calls.push_back("answered"); }, once);
        checks.push_back([&, route, kind, identity, bearer] {
            EXPECT_EQ(endpoint.route, route);
            EXPECT_EQ(endpoint.serverType, kind) << route;
            EXPECT_EQ(Identity(backend, endpoint), identity) << route;
            const auto received = backend.server.Received(route);
            EXPECT_EQ(!received.empty() && received.back().bearer == "ann-token", bearer) << route;
        });
    };
    // Resource files.
    expect(FileSelf, "file/self", kFile, digest, true);
    expect(FileSetThumb, "file/setThumb", kFile, digest);
    expect(FileCheck, "file/check", kFile, token);
    expect(GetResGuidByUrl, "store/getResGuid", kForum, token);
    expect(FileCreateDepend, "file/resContain", kFile, token);
    expect(PhoneQuickShot, "file/phoneCreate", kForum, token);
    expect(DeletePhoneQuickShot, "file/phoneDelete", kForum, token);
    // The catalogue.
    expect(StorePage, "store/page", kForum, "");
    expect(StoreResourceList, "store/list", kForum, digest);
    expect(StoreGetMyResInfo, "store/getmyresinfo", kForum, digest);
    expect(StoreGetOfficialRes, "store/getofficialres", kForum, digest);
    expect(StoreSearchMyByTags, "store/searchmybytags", kForum, digest);
    expect(StoreMainList, "store/mainList", kForum, token);
    expect(StoreQueryMyResource, "store/querymyresource", kForum, digest);
    expect(StoreSearchMy, "store/searchmy", kForum, digest);
    expect(StoreSearchMyByType, "store/searchmytype", kForum, digest);
    expect(StoreSearchRecentlyUsed, "store/searchmylmu", kForum, digest);
    expect(StoreHitRecentlyUsed, "store/hitmylmu", kForum, digest);
    expect(StoreFlushRecentlyUsed, "store/flushmylmu", kForum, digest);
    expect(StoreGetMyUnCheckRes, "store/getMyUnCheckRes", kForum, token);
    // Details.
    expect(StoreResInfo, "store/resinfo", kForum, digest);
    expect(StoreTrialResInfo, "forum/trialresinfo", kForum, digest);
    expect(StoreGetBaseInfo, "store/getbaseinfo", kForum, digest);
    // Goods and the checks before publishing.
    expect(StoreToSale, "store/tosale", kForum, digest);
    expect(StoreUnSale, "store/unsale", kForum, digest);
    expect(StoreEditResInfo, "store/editresinfo", kForum, digest);
    expect(StoreCheckgoods, "store/checkgoods", kForum, digest, true);
    expect(StoreDeleteRes, "store/deleteRes", kForum, both);
    expect(StoreEditResource, "store/editresource", kForum, digest);
    expect(CheckHaveOther, "store/checkHaveOthers", kForum, token);
    expect(CheckGoodsIsTrialList, "store/checkTrial", kForum, token);
    expect(CheckHaveUnCheck, "store/haveUnCheck", kForum, token);
    expect(CheckResState, "store/resCheck", kForum, token);
    expect(CheckHaveCheckError, "store/haveCheckError", kForum, digest);
    // Stores.
    expect(GetStoreInfo, "store/info", kForum, digest);
    expect(GetMyStoreInfo, "store/getmystoreinfo", kForum, digest);
    expect(StoreCollect, "store/collect", kForum, digest);
    expect(StoreGetCollectList, "store/getcollectlist", kForum, digest);
    expect(StoreGetIcon, "store/getIcon", kForum, both);
    expect(StoreSearchStoreList, "store/searchstorelist", kForum, digest);
    expect(StoreCheckHave, "store/checkhav", kForum, both);
    expect(StoreSearchCollected, "store/searchcollectstore", kForum, digest);
    expect(StoreGetMainPage, "store/getmainpage", kForum, digest);
    expect(StoreAddMainPage, "store/addmainpage", kForum, digest);
    expect(StoreDelMainPage, "store/delmainpage", kForum, digest);
    expect(StoreChangeMainPage, "store/chgmainpage", kForum, digest);
    expect(StoreEditBase, "store/editbase", kForum, both);
    // Review.
    expect(GmSearchAllFiles, "file/gm_all", kFile, digest);
    expect(GmUpdateResInfo, "file/gm_update", kFile, digest);
    expect(GmSale, "store/gmsale", kForum, token);
    expect(GmUnSale, "store/gmUnsale", kForum, token);
    expect(GmGetMyResId, "store/gmMyResId", kForum, token);
    ASSERT_TRUE(test::StepUntil([&] { return calls.size() == checks.size(); }));
    for (const auto& check : checks) check();

    // The store's base data has a second sender, which proves the user without the token.
    StoreEditBaseWithoutToken(
        {}, [this](const auto&) { calls.push_back("answered"); }, once);
    ASSERT_TRUE(test::StepUntil([&] { return calls.size() == checks.size() + 1; }));
    EXPECT_EQ(Identity(backend, StoreEditBaseWithoutToken), digest);
}

TEST_F(ShopResImportTest, ARunFollowsItsAnswerToTheEndAndThenCompletes) {
    backend.server.Override("big", {.body = std::string(1 << 20, 'x')});
    std::vector<float> shares;
    bool done = false;
    RunWWW(
        HttpRequest::Post(backend.Url() + "big", {}),
        [&](HttpResponse& response) {
            EXPECT_EQ(response.body.size(), 1u << 20);
            EXPECT_FALSE(shares.empty()) << "progress comes before the completion";
            done = true;
        },
        [&](float share) {
            EXPECT_FALSE(done);
            shares.push_back(share);
        });
    ASSERT_TRUE(test::StepUntil([&] { return done; }));
    EXPECT_TRUE(std::ranges::is_sorted(shares));
    EXPECT_GE(shares.front(), 0.0f);
    EXPECT_EQ(shares.back(), 1.0f);
}

TEST_F(ShopResImportTest, TheResourceCheckAnswersOtherErrorWithoutAsking) {
    std::vector<FileErrorCode> answers;
    CheckAssetUsed({.resGuidLst = {5}}, [&](const F2C_Resp_CheckResources& answer) {
        answers.push_back(answer.errCode);
        EXPECT_TRUE(answer.resTrialLst.empty() && answer.resUnSaleLst.empty());
    });
    // Answered before the call returns: nothing went out to wait for.
    EXPECT_THAT(answers, testing::ElementsAre(FileErrorCode::OtherError));
}

TEST_F(ShopResImportTest, TeamCallsPostAsTheUserToTheTeamworkRoutesElevenTimesAtMost) {
    disconnectHandel = reconnectHandel = nullptr;
    backend.server.Override("team/item/list", {503}, 11);
    backend.server.Override("team/member/quit", {503}, 11);
    GetMyTeamMap({.teamName = "crew"}, [this](const auto&) { calls.push_back("listed"); });
    TeamMemberQuit({.mapId = 7}, [this](const auto&) { calls.push_back("quit"); });
    ASSERT_TRUE(test::StepUntil([&] {
        return backend.server.Received("team/item/list").size() == 11 &&
               backend.server.Received("team/member/quit").size() == 11;
    }));
    EXPECT_TRUE(calls.empty());

    const auto listed = Sent<Team_Req_ItemList>("team/item/list");
    EXPECT_EQ(listed.account, "ann");
    EXPECT_EQ(listed.md5, kDigest);
    EXPECT_EQ(listed.teamName, "crew");
    const auto quit = Sent<Team_Req_ItemDelete>("team/member/quit");
    EXPECT_EQ(quit.account, "ann");
    EXPECT_EQ(quit.mapId, 7);
    // The teamwork service knows a member by the token, which the record has no field for.
    EXPECT_EQ(backend.server.Received("team/member/quit").at(0).bearer, "ann-token");
    // DeleteTheTeamMap shares the quit's records under a route of its own.
    EXPECT_EQ(DeleteTheTeamMap.route, "team/item/delete");
    EXPECT_EQ(GetTheTeamWorkList.serverType, kTeamwork);
}

}  // namespace
}  // namespace qv::ShopResImport
