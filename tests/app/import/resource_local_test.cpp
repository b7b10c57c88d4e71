/*
 * Checks a resource library that lives in lists in memory and in index files on disk. The tests
 * edit the lists through the references that GetAllDownloadInfo returns, write them, and then look
 * at the files or at what a later sign-in reads back. Lists, application constants and hooks are
 * shared by the whole process, so a change of account takes three steps in order:
 * ResetLibraryIndexes, the user id, Init. The studio tests add a backend, and the files it lists
 * decide which entries the start-up keeps.
 */
#include "app/import/resource_local.h"

#include <gmock/gmock.h>

#include "app/import/resource_startup.h"
#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/records/resource_catalogue.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/temp_folder.h"

namespace qv::ResourceLocal {
namespace {

using testing::ElementsAre;

// Signs ann in before each test and puts the process-wide state back afterwards, so that no test
// starts with the lists, hooks or account of another.
class ResourceLocalTest : public test::EngineTest {
protected:
    ResourceLocalTest() { SignIn("ann"); }
    ~ResourceLocalTest() override {
        ResetLibraryIndexes();
        ImportHooks::Get() = {};
        AppConst() = {};
        QVAppService::sharedInstance() = {};
    }

    // ASSERT_TRUE can only leave a function that returns void, which is why this is not written
    // out in the constructor. A failure there is fatal, and the test body is then not run.
    static void SignIn(const std::string& user) {
        // The lists in memory go first, so what a test finds after signing in a second time has
        // come from the index files.
        ResetLibraryIndexes();
        AppConst().UserId = user;
        ASSERT_TRUE(Init());
    }

    // ResourceName is made from the guid and FileName is the name a test searches for: Entry(1,
    // "Crate") has ResourceName "F1". The time stamp is fixed at 100, so a store record with
    // another stamp counts as changed.
    static TFileInfo Entry(int64_t guid, const std::string& name, EAssetType type = EAssetType::Mesh,
                           bool invisible = false) {
        return {.ResourceName = "F" + std::to_string(guid),
                .FileName = name,
                .ResGuid = guid,
                .FileTimestamp = 100,
                .AssetType = static_cast<int32_t>(type),
                .Invisible = invisible};
    }

    static std::vector<std::string> Names(const std::vector<proto::FileBaseInfo>& found) {
        std::vector<std::string> names;
        for (const auto& each : found) names.push_back(each.fileName);
        return names;
    }

    test::ConsoleCapture console;
};

TEST_F(ResourceLocalTest, OnlyTheCurrentVersionKeepsTheLibrary) {
    // White space around the stored version is ignored, so " 2.2\n" still counts as 2.2. An older
    // number or a text that is no number costs the account its library, for which the file
    // OfficialIndex_ann stands here.
    for (const auto& [stored, kept] :
         {std::pair{"2.2", true}, {" 2.2\n", true}, {"2.1", false}, {"abc", false}, {"", false}}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(WriteFileAtomically(versionFilePath(), std::string_view(stored)));
        ASSERT_TRUE(WriteFileAtomically(Path() / "OfficialIndex_ann", std::string_view("{}")));
        ResetLibraryIndexes();
        Init();
        EXPECT_EQ(std::filesystem::exists(Path() / "OfficialIndex_ann"), kept);
        // A matching version file is left exactly as it was, white space included. Otherwise Init
        // writes 2.2.
        EXPECT_EQ(ReadTextFile(versionFilePath()), kept ? stored : "2.2");
    }
}

TEST_F(ResourceLocalTest, AnIndexIsWrittenOnlyWhenItsTextChanges) {
    GetAllDownloadInfo(EAssetBelong::Local).push_back(Entry(1, "Crate"));
    WriteAllText(EAssetBelong::Local);
    const std::filesystem::path file = Path() / "LocalIndex_ann";
    // The whole text is compared, so key names, their order and the number form of the type are
    // fixed here. EAssetType::Mesh is stored as 2, and renumbering the enumeration would give
    // stored indexes another meaning.
    EXPECT_EQ(ReadTextFile(file), R"({"FileList":[{"ResourceName":"F1","FileName":"Crate","ThumbName":"","ResGuid":1,)"
                                  R"("FileTimestamp":100,"AssetType":2,"Invisible":false,"GoodsID":0}]})");
    const auto written = std::filesystem::last_write_time(file);
    // Moving the file's time back by an hour makes a rewrite visible, even if both writes fall
    // within one tick of the file system's clock.
    std::filesystem::last_write_time(file, written - std::chrono::hours(1));
    WriteAllText(EAssetBelong::Local);
    EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));

    // What was written is read back by the next account that signs in as ann.
    SignIn("ann");
    EXPECT_THAT(GetAllDownloadInfo(EAssetBelong::Local), ElementsAre(Entry(1, "Crate")));
}

TEST_F(ResourceLocalTest, ACombinedListOrAnUnknownOneHasNoIndexAndItsWriteSaysWhich) {
    GetAllDownloadInfo(EAssetBelong::Local).push_back(Entry(1, "Crate"));
    // Taken after the entry was added, so an index written for a combined list would have
    // something to hold and would show up as a new or changed file.
    const auto before = test::FilesUnder(Path());
    for (const auto& [belong, named] :
         {std::pair{EAssetBelong::All, "All"}, std::pair{EAssetBelong::LocalAddOfficial, "LocalAddOfficial"},
          std::pair{static_cast<EAssetBelong>(7), "7"}}) {
        WriteAllText(belong);
        // A value with a name is reported by that name and one without by its number, so the cast
        // of 7 ends in "belong == 7".
        EXPECT_NE(console.Text().find(std::string("WriteAllText error ! belong == ") + named + "\n"), std::string::npos)
            << named;
    }
    EXPECT_EQ(test::FilesUnder(Path()), before);
}

TEST_F(ResourceLocalTest, SearchesMatchUpperCasedNamesAndTheToolBarHidesInvisibleEntries) {
    auto& local = GetAllDownloadInfo(EAssetBelong::Local);
    // Each entry differs from the first in one respect that matters: the second is invisible, the
    // third is of another type although its name would match.
    local = {Entry(1, "Red crate"), Entry(2, "Blue crate", EAssetType::Mesh, true),
             Entry(3, "Crate", EAssetType::Texture2D)};
    std::vector<std::string> found;
    const auto note = [&](const auto& list) { found = Names(list); };
    GetResourceListSearch(EAssetType::Mesh, note, EAssetBelong::Local, "");
    EXPECT_THAT(found, ElementsAre("Red crate", "Blue crate"));
    // The search text is compared as given with the upper-cased name, so the caller has to
    // upper-case it. "CRATE" finds "Red crate", while "crate" below finds nothing.
    GetResourceListSearchByToolBar(EAssetType::Mesh, note, EAssetBelong::Local, "CRATE");
    EXPECT_THAT(found, ElementsAre("Red crate"));
    GetResourceListSearch(EAssetType::Mesh, note, EAssetBelong::Local, "crate");
    EXPECT_TRUE(found.empty());
}

TEST_F(ResourceLocalTest, RemovalsFollowTheOrderOfTheListsAndAlwaysRewriteTheIndexes) {
    GetAllDownloadInfo(EAssetBelong::Official).push_back(Entry(1, "Official"));
    GetAllDownloadInfo(EAssetBelong::Local).push_back(Entry(1, "Mine"));
    // Guid 1 is in both lists. One call removes a single entry, from the official list, which
    // comes before the local one.
    EXPECT_TRUE(DeleteResource(1));
    EXPECT_TRUE(GetAllDownloadInfo(EAssetBelong::Official).empty());
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::Local).size(), 1u);
    EXPECT_FALSE(DeleteResource(9));

    // A combined list is a copy.
    GetAllDownloadInfo(EAssetBelong::All).clear();
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::Local).size(), 1u);

    // Neither guid is in a list, yet the call succeeds and the three index files are there
    // afterwards.
    EXPECT_TRUE(DeleteResourceList({7, 8}));
    for (const char* index : {"OfficialIndex_ann", "LocalIndex_ann", "OfficialRecIndex"}) {
        EXPECT_TRUE(std::filesystem::exists(Path() / index)) << index;
    }
}

TEST_F(ResourceLocalTest, AccountsKeepTheirOwnIndexesAndShareTheRecommendedOne) {
    GetAllDownloadInfo(EAssetBelong::Local).push_back(Entry(1, "Anns"));
    GetAllDownloadInfo(EAssetBelong::OfficialRec).push_back(Entry(2, "Shared"));
    WriteAllText(EAssetBelong::Local);
    WriteAllText(EAssetBelong::OfficialRec);
    SignIn("bob");
    // The local index has the user id in its file name, so bob does not see ann's entry.
    // OfficialRecIndex has none, and its entry 2 reaches him too.
    EXPECT_TRUE(GetAllDownloadInfo(EAssetBelong::Local).empty());
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::OfficialRec).size(), 1u);

    // A user id names files of the data folder, and may not lead out of the library.
    ResetLibraryIndexes();
    AppConst().UserId = "../../x";
    EXPECT_FALSE(Init());
    // An id that leads out of the folder is refused with the message for a missing one.
    EXPECT_NE(console.Text().find("AppConst.UserId == null"), std::string::npos);
    // The library is assets/DownloadInfo in the data folder, so two steps up from it would end at
    // this path.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "x"));

    // Without an account no list is read, and no write empties the shared index that the next one will read.
    EXPECT_TRUE(DeleteResourceList({2}));
    AppConst().UserId = "bob";
    ASSERT_TRUE(Init());
    // Guid 2 was named in the deletion above, which returned true. The entry is still there
    // because nothing was written while no account was signed in.
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::OfficialRec).size(), 1u);
}

TEST_F(ResourceLocalTest, TheNextRunInTheProcessKeepsItsLibraryInItsOwnDataFolder) {
    GetAllDownloadInfo(EAssetBelong::Local).push_back(Entry(1, "Anns"));
    WriteAllText(EAssetBelong::Local);
    const auto before = test::FilesUnder(dataFolder.Path());

    // The run ends; the next one signs in as ann too, with a data folder of its own.
    FrameLoop::Reset();
    test::TempFolder next;
    setenv("QUOVALE_DATA", next.Path().c_str(), 1);
    // ResetLibraryIndexes is not called in this test. Resetting the frame loop has to be enough to
    // forget the lists of the earlier run, or ann would find her old entry in the new folder.
    AppConst().UserId = "ann";
    ASSERT_TRUE(Init());
    EXPECT_TRUE(GetAllDownloadInfo(EAssetBelong::Local).empty());
    EXPECT_TRUE(DeleteResourceList({7}));
    for (const char* index : {"OfficialIndex_ann", "LocalIndex_ann", "OfficialRecIndex"}) {
        EXPECT_TRUE(std::filesystem::exists(next / "assets/DownloadInfo" / index)) << index;
    }
    EXPECT_EQ(test::FilesUnder(dataFolder.Path()), before) << "nothing is written to the earlier run's folder";
    // The fixture's teardown follows with the first data folder in the environment again.
    setenv("QUOVALE_DATA", dataFolder.Path().c_str(), 1);
}

TEST_F(ResourceLocalTest, EveryIdOfAModelAnswersAlsoWithoutAFileOrADownload) {
    std::vector<std::pair<std::string, bool>> answers;
    for (const char* id : {"", "qvasset://QVMesh/NoSuchShape"}) {
        // The id is copied into the callback so that each answer is stored with the id it belongs
        // to. The flag is true only for a success that comes without bytes, as it does for a
        // qvasset shape that nobody knows.
        CacheServerFileByDownLoadPool(id, EAssetType::Mesh,
                                      [&, id](bool ok, const auto& bytes) { answers.emplace_back(id, ok && !bytes); });
    }
    // No frame is stepped in between, so both answers must have come before the calls returned.
    EXPECT_THAT(answers, ElementsAre(std::pair<std::string, bool>{"", false},
                                     std::pair<std::string, bool>{"qvasset://QVMesh/NoSuchShape", true}));
}

// A studio run with a token that the backend accepts. Its recommended list holds guids 1 and 2
// while the store lists guid 1 alone, so one start shows both an entry that is kept and one that
// goes.
class StudioStartTest : public ResourceLocalTest {
protected:
    StudioStartTest() {
        QVAppService::sharedInstance().AppType = ApplicationType::Studio;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserPwd = "secret";
        AppConst().Token = "editor-token";
        backend.accounts.Add({.account = AppConst().UserId, .token = "editor-token"});
        ImportHooks::Get().downLoadResProcess = [this](float progress) { reported.push_back(progress); };
        GetAllDownloadInfo(EAssetBelong::OfficialRec) = {Entry(1, "Kept"), Entry(2, "Withdrawn")};
        // The two names are the other way round than in the local entry: "F1" is the fileName here
        // and the ResourceName there. Guid and time stamp agree with Entry(1, "Kept"), so there is
        // nothing to download.
        backend.files.Add({.resGuid = 1, .resName = "Kept", .fileName = "F1", .fileTimestamp = 100, .official = true});
    }

    void Start() {
        StartDownLoadRes();
        // Waits for the first report and no longer. A test that starts twice must clear `reported`
        // in between, or the second wait would end at once on the old report.
        ASSERT_TRUE(test::StepUntil([&] { return !reported.empty(); }));
    }

    backend::Backend backend;
    std::vector<float> reported;
};

TEST_F(StudioStartTest, EntriesThatTheStoreNoLongerListsAreDroppedAndTheEditorOpens) {
    Start();
    EXPECT_THAT(reported, ElementsAre(1.0f));
    EXPECT_THAT(GetAllDownloadInfo(EAssetBelong::OfficialRec), ElementsAre(Entry(1, "Kept")));
}

TEST_F(StudioStartTest, AChangedTimeStampMeansADownloadAndARefusalKeepsTheLibrary) {
    backend.files.Add({.resGuid = 1, .resName = "Kept", .fileName = "F1", .fileTimestamp = 200, .official = true});
    Start();
    // The store has stamp 200 and the local entry 100, so progress begins at 0 where an up-to-date
    // library reports 1 straight away. Later reports are not waited for, hence the look at the
    // first one.
    EXPECT_EQ(reported.front(), 0.0f);
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::OfficialRec).size(), 1u);

    reported.clear();
    GetAllDownloadInfo(EAssetBelong::OfficialRec) = {Entry(1, "Kept"), Entry(2, "Withdrawn")};
    // The store answers, but with an error code in a well-formed packet.
    backend.server.Override("store/getallofficialres",
                            {.body = std::string(AsText(ProtoTool::GetPacket(
                                 proto::F2C_Resp_GetAllOfficialResInfo{proto::FileErrorCode::OtherError})))});
    Start();
    EXPECT_THAT(reported, ElementsAre(1.0f));
    // "Withdrawn" stays as well. An error must not be taken for an empty list from the store, or
    // every recommended entry would be dropped.
    EXPECT_EQ(GetAllDownloadInfo(EAssetBelong::OfficialRec).size(), 2u);
}

}  // namespace
}  // namespace qv::ResourceLocal
