/*
 * Drives the asset store end to end against a local test backend: ids are resolved to files or
 * addresses, downloaded, cached on disk and in memory, and answered through callbacks. Most tests
 * queue requests, step frames until enough answers have come, then compare the answers with the
 * number of requests the server saw. That count tells a cached answer from a fetched one.
 * Counters, the application type and the log switch are shared by the whole process, so tests
 * compare counts with a starting value or put settings back.
 */
#include <map>

#include "core/runtime/log_service.h"
#include "engine/animation/clip.h"
#include "engine/audio/clip.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "resources/formats/clip_record.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/asset_counters.h"
#include "resources/store/asset_decoding.h"
#include "resources/store/asset_hooks.h"
#include "resources/store/asset_ids.h"
#include "resources/store/asset_locator.h"
#include "resources/store/download_pool.h"
#include "resources/store/local_resources.h"
#include "store_test.h"
#include "support/console_capture.h"
#include "support/frames.h"

namespace qv {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using AssetLoadingTest = test::StoreTest;

// Empty when the file does not exist, which the tests use to show that something was not cached or
// was removed.
std::optional<std::string> DataFile(const char* path) {
    return ReadTextFile(DataFolder() / path);
}

void WriteDataFile(const char* path, std::string_view text) {
    // A failed ASSERT leaves only this helper; the calling test records the failure and runs on.
    ASSERT_TRUE(WriteFileAtomically(DataFolder() / path, text));
}

/// Two samples at 8 kHz.
constexpr auto kWave =
    "RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1F\0\0\x80\x3E\0\0\2\0\x10\0data\4\0\0\0\1\0\2\0"sv;

TEST_F(AssetLoadingTest, IdsResolveWithinTheirFolders) {
    // Maps a local id to a server name: "up" below resolves to an address, while "g", which has no
    // entry, stays a path in the local folder.
    WriteDataFile("assets/Local2ServerIndex", R"({"Mapping":[{"Key":"qvlocal://up","Value":"T1"}]})");
    AppConst().QVAssetUrlCN = "cn/";
    AppConst().QVAssetUrlEN = "en/";
    const std::string content = ContentFolder(), data = DataFolder();
    // The kind supplies what an id leaves out: a mesh gets .qv, a text .txt unless it has an
    // extension, and a texture a lower-case path ending in .ab. Ids that would leave their folder
    // resolve to an empty path. A server name has its slash and question mark escaped instead, so
    // "../a?b" stays a single name, and only a bare ".." is refused.
    const std::tuple<std::string, EAssetType, std::string> cases[] = {
        {"qvasset://A/b", EAssetType::Mesh, content + "/A/b.qv"},
        {"qvasset://A/c", EAssetType::String, content + "/A/c.txt"},
        {"qvasset://A/d.json", EAssetType::String, content + "/A/d.json"},
        {"qvasset://A/E", EAssetType::Texture2D, content + "/resource/localgameresource/a/e.ab"},
        {"qvavatartexture://f", EAssetType::Texture2D, content + "/QVTexture/f"},
        {"qvlocal://g", EAssetType::Mesh, data + "/assets/local/g"},
        {"qvlocal://up", EAssetType::Mesh, "cn/resource/T1"},
        {"image://T3_x", EAssetType::Texture2D, "en/resource/T3_x"},
        {"qvid://../a?b", EAssetType::Mesh, "cn/resource/..%2Fa%3Fb"},
        {"qvid://..", EAssetType::Mesh, ""},
        {"qvid", EAssetType::Mesh, ""},
        {"qvlocal://../ServerIndex", EAssetType::String, ""},
        {"qvasset:///etc/x.json", EAssetType::String, ""},
        {"qvavatartexture://..\\..\\x", EAssetType::Texture2D, ""},
        {"bare.png", EAssetType::Texture2D, ""},
    };
    for (const auto& [id, type, path] : cases) EXPECT_EQ(Store().GetFileInfo(id, type).DetailFilePath, path) << id;
    EXPECT_EQ(Load<std::string>("qvlocal://../ServerIndex"), nullptr);
    // Each byte is written in hex without a leading zero: T is 54, 1 is 31, and the newline, 0a,
    // becomes just "a".
    EXPECT_EQ(GetHexName("T1\n"), "5431a");
    EXPECT_EQ(GetSpecialMeshAssetId(SpecialMeshType::Triangle), "qvasset://QVMesh/Triangle");
    EXPECT_EQ(GetSpecialMeshAssetId(SpecialMeshType::Ladder), "qvasset://QVMesh/Ladder");
    EXPECT_EQ(GetDefaultMeshAssetId(MeshTypes::Annulus), "qvasset://QVMesh/Annulus");
    // Numbers that stored files may hold without a shape of their own.
    for (const int32_t value : {6, 10, 100, -1}) {
        EXPECT_EQ(GetSpecialMeshAssetId(static_cast<SpecialMeshType>(value)), "") << value;
    }
    EXPECT_EQ(GetDefaultMeshAssetId(static_cast<MeshTypes>(9)), "");
    EXPECT_EQ(GetDefaultMeshAssetId(static_cast<MeshTypes>(-1)), "");
}

TEST_F(AssetLoadingTest, OneDownloadServesEveryCallerAndOutlivesARestart) {
    backend.content.Add("T1", AsBytes("hi"));
    AskText("qvid://T1", "first");
    AskText("qvid://T1", "second");
    AskText("image://T1", "alias");
    AwaitAnswers(3);
    // Those who joined the download are answered before the caller who started it. The image id
    // names the same server file, so it joins too.
    EXPECT_THAT(answers, ElementsAre("second=hi", "alias=hi", "first=hi"));
    EXPECT_EQ(Gets("T1"), 1);
    // The file is called by the hex form of T1, and the index ties that name back to the asset.
    EXPECT_EQ(DataFile("assets/server/5431"), "hi");
    EXPECT_EQ(DataFile("assets/ServerIndex"), R"({"Files":[{"FileName":"5431","Md5":"","Name":"T1"}]})");
    // The same file asked for as another kind is null, though it is already cached.
    EXPECT_EQ(Load<MeshData>("qvid://T1"), nullptr);
    // A queue that has emptied steps again for the next download.
    backend.content.Add("T9", AsBytes("ho"));
    test::StepFrames(2);
    AskText("qvid://T9", "later");
    AwaitAnswers(4);
    EXPECT_EQ(answers.back(), "later=ho");

    // With the server gone, whatever is still answered must come from the disk.
    backend.server.Stop();
    // A file the index does not list; the next start must remove it.
    WriteDataFile("assets/server/stray", "x");
    FrameLoop::Reset();
    AskText("qvid://T1", "again");
    // Read without stepping a frame, so the cached text was answered within the request.
    EXPECT_EQ(answers.back(), "again=hi");
    EXPECT_EQ(DataFile("assets/server/stray"), std::nullopt);
    EXPECT_EQ(Load<std::string>("qvid://T2"), nullptr);

    // An index cut off in the middle of its JSON. The next start treats it as empty and writes it
    // anew, so T1 no longer counts as cached although it was downloaded before.
    WriteDataFile("assets/ServerIndex", R"({"Files":[{"FileN)");
    FrameLoop::Reset();
    EXPECT_FALSE(Store().Locator().IsServerFileCache("T1", EAssetType::String));
    EXPECT_EQ(DataFile("assets/ServerIndex"), R"({"Files":[]})");
}

TEST_F(AssetLoadingTest, FifteenRunAtOnceByPriority) {
    // The urgent request comes last, so it can reach the server in the first batch only by its
    // priority.
    for (int i = 0; i < 20; ++i) AskText(fmt::format("qvid://M_{}", i), "", {.priority = PriorityEnum::Mesh});
    AskText("qvid://urgent", "", {.priority = PriorityEnum::Frist});
    test::StepFrames(2);
    const auto meshGets = [&] {
        size_t gets = 0;
        for (int i = 0; i < 20; ++i) gets += Gets(fmt::format("M_{}", i));
        return gets;
    };
    // Without frames, nothing more can be sent.
    for (int waited = 0; waited < 10'000 && meshGets() + Gets("urgent") < 15; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(Gets("urgent"), 1);
    // The urgent one and M_0 to M_13 fill the fifteen places, and M_14 is the first to wait.
    EXPECT_EQ(meshGets(), 14);
    EXPECT_EQ(Gets("M_14"), 0);
    AwaitAnswers(21);
    EXPECT_EQ(meshGets(), 20) << "what is not found is tried once";
}

TEST_F(AssetLoadingTest, TenFailuresAnswerNullAndTheAssetStillArrives) {
    backend.content.Add("T1", AsBytes("hi"));
    // Exactly as many failures as the store answers null after, so the next try gets the real
    // content.
    backend.server.Override("resource/T1", {.status = 503}, 10);
    AskText("qvid://T1", "first");
    AskText("qvid://T1", "second");
    AwaitAnswers(3);
    // The first caller hears twice, null and then the text, while the one who joined hears only
    // the null.
    EXPECT_THAT(answers, ElementsAre("first=null", "second=null", "first=hi"));
    EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);
    // Two requests were settled; the late answer does not count as a third.
    EXPECT_EQ(AssetCountHelper::GetLoadedNum(), 2);
}

TEST_F(AssetLoadingTest, BadDownloadsAreFailuresAndStayOutOfTheCache) {
    backend.content.Add("T1", render::Image(2, 2).EncodePng());
    // An error status, an empty body and a body that is no texture must all end alike: null, and
    // no file on disk.
    for (const backend::Reply& reply : {backend::Reply{404}, {500}, {200, ""}, {200, "<html>"}}) {
        backend.server.Override("resource/T1", reply);
        EXPECT_EQ(Load<render::Texture>("qvid://T1"), nullptr);
        EXPECT_EQ(DataFile("assets/server/5431"), std::nullopt);
    }
    EXPECT_NE(Load<render::Texture>("qvid://T1"), nullptr);
    // A texture is listed under its name with "&etc" added, where a text is listed under the plain
    // name.
    EXPECT_THAT(*DataFile("assets/ServerIndex"), testing::HasSubstr("T1&etc"));

    Store().CacheServerFile("qvid://gone", EAssetType::Mesh,
                            [&](bool ok, const Bytes&) { answers.push_back(ok ? "cached" : "failed"); });
    // A file that cannot be fetched still calls back, with false, so the caller is not left
    // waiting.
    AwaitAnswers(1);
    EXPECT_THAT(answers, ElementsAre("failed"));
}

TEST_F(AssetLoadingTest, APictureFileIsNeverReadableAndAReadableOneIsAnErrorOutsideTheEditor) {
    const Bytes png = render::Image(2, 2).EncodePng();
    // The old value is kept and put back below, as the switch is shared with other tests.
    const bool logging = LogService::EnableLog.exchange(true);
    const test::ConsoleCapture log;
    // The wish to be readable is dropped for a picture file, so the log stays free of the error at
    // this point.
    const auto texture = LoadQVData(png, EAssetType::Texture2D, {.readable = true}).As<render::Texture>();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->Options().readable);
    EXPECT_FALSE(LoadQVData(png, EAssetType::Mesh));
    // Checked before CreateTexture2D runs, since that call does log the error, and the captured
    // text keeps growing.
    EXPECT_THAT(log.Text(), Not(HasSubstr("Texture is Readable in no-studio")));

    const auto readable = CreateTexture2D(png, {.readable = true, .cursor = true});
    ASSERT_NE(readable, nullptr);
    EXPECT_TRUE(readable->Options().readable);
    EXPECT_FALSE(readable->Options().mipmaps) << "a cursor has none";
    LogService::EnableLog = logging;
    EXPECT_THAT(log.Text(), HasSubstr("Texture is Readable in no-studio"));
}

TEST_F(AssetLoadingTest, RawLoadsLeaveWaitersAloneAndCallbacksMayCancelEverything) {
    backend.content.Add("T1", AsBytes("hi"));
    Store().LoadResource("qvid://T1", EAssetType::String,
                         [&](const auto& bytes) { answers.emplace_back(AsText(*bytes)); });
    // Two frames let the raw load get under way before the others ask for the same file.
    test::StepFrames(2);
    AskText("qvid://T1", "first");
    AskText("qvid://T1", "second");
    AwaitAnswers(3);
    // The order between the raw load and the two waiters is left open; what counts is that all
    // three are answered.
    EXPECT_THAT(answers, testing::UnorderedElementsAre("hi", "second=hi", "first=hi"));

    answers.clear();
    // None of these is on the server, so each would be answered with null. The first callback to
    // run cancels the rest from inside the store's own answering, which must survive that.
    for (const char* id : {"qvid://A1", "qvid://A2", "qvid://A5"}) {
        Store().LoadQVAsset<MeshData>(id, [&](const MeshDataPtr&) {
            answers.push_back("cancelling");
            Store().ClearAllTask();
        });
    }
    AwaitAnswers(1);
    // This load steps frames until it has its own answer, which also gives the cancelled callbacks
    // time to show up if they were still alive.
    EXPECT_EQ(Load<MeshData>("qvid://A2"), nullptr) << "a cancelled file is fetched afresh";
    EXPECT_THAT(answers, ElementsAre("cancelling"));
}

TEST_F(AssetLoadingTest, SoundsLoadFromTheServerAndFromTheDisk) {
    backend.content.Add("S1", AsBytes(kWave));
    for (const char* source : {"server", "disk"}) {
        const audio::ClipPtr clip = Load<audio::Clip>("qvid://S1");
        ASSERT_NE(clip, nullptr) << source;
        EXPECT_EQ(clip->SampleRate(), 8000);
        // Drops the copy in memory, so the second round has to read the file that the first one
        // stored.
        Store().ClearCache();
    }
    EXPECT_EQ(Gets("S1"), 1);
    EXPECT_EQ(Load<audio::Clip>("qvlocal://missing"), nullptr);
}

TEST_F(AssetLoadingTest, ASoundFromAFileOrAnAddressIsTriedTenTimes) {
    backend.content.Add("S2", AsBytes(kWave));
    WriteDataFile("sounds/s.wav", kWave);
    WriteDataFile("sounds/tiny.wav", "R");
    std::map<std::string, int> rates;
    // A missing clip is noted as 0. Results are kept by label, so the six may finish in any order.
    const auto note = [&](const char* label) {
        return [&rates, label](const AssetPtr<audio::Clip>& clip) { rates[label] = clip ? clip->SampleRate() : 0; };
    };
    const bool logging = LogService::EnableLog.exchange(true);
    const test::ConsoleCapture console;
    Store().GetWWWAudio((DataFolder() / "sounds/s.wav").string(), note("file"));
    Store().GetWWWAudio((DataFolder() / "sounds/tiny.wav").string(), note("tiny"));
    Store().GetWWWAudio((DataFolder() / "sounds/none.wav").string(), note("missing"));
    // The file does not exist yet. It is written only after three frames, so its 8000 proves that
    // a later try looked again.
    Store().GetWWWAudio((DataFolder() / "sounds/late.wav").string(), note("late"));
    Store().GetUrlAudio(GetAssetUrlByFileName("S2"), note("address"));
    Store().GetUrlAudio(GetAssetUrlByFileName("S9"), note("gone"));
    test::StepFrames(3);
    WriteDataFile("sounds/late.wav", kWave);
    ASSERT_TRUE(test::StepUntil([&] { return rates.size() == 6; }));
    EXPECT_EQ(rates, (std::map<std::string, int>{
                         {"address", 8000}, {"file", 8000}, {"gone", 0}, {"late", 8000}, {"missing", 0}, {"tiny", 0}}));
    EXPECT_EQ(Gets("S2"), 1);
    // All ten tries reach the server for an address that is not there, while S2 needs a single
    // one.
    EXPECT_EQ(Gets("S9"), 10);
    EXPECT_THAT(console.Text(), HasSubstr("Audio File Size 1 Byte,File Name = "));
    LogService::EnableLog = logging;
}

TEST_F(AssetLoadingTest, ClearingFromAnywhereKeepsBuiltInAssetsAndLetsJoinedRequestsGo) {
    backend.content.Add("T1", AsBytes("one"sv));
    AskText("qvid://T1", "first");
    AskText("qvid://T1", "joined");
    // Clearing with the download still running: the caller who started it is answered, the one who
    // joined is let go without an answer.
    Store().ClearAllObject();
    AwaitAnswers(1);
    AskText("qvid://T1", "later");
    EXPECT_THAT(answers, ElementsAre("first=one", "later=one"));

    // Loaded so that memory holds both kinds of asset, one from the server and one built in; only
    // the first may vanish.
    Store().LoadDefaultMesh();
    GameResourceManager::ClearCurCache();
    EXPECT_FALSE(Store().GetQVAssetFromCache("qvid://T1"));
    EXPECT_TRUE(Store().GetQVAssetFromCache(std::string(DefaultMeshAssetId.front())));
}

TEST_F(AssetLoadingTest, AStoredClipMovesItsNode) {
    // The keys run from 0 at time 0 to 4 at time 2 with slope 2 throughout, a straight line, so
    // time 0.5 gives 1.
    backend.content.Add("C1", MakeClipBlob({.curves = {{"m_LocalPosition.y", "Hips", {{{0, 0, 2, 2}}, {{2, 4, 2, 2}}}}},
                                            .events = {{1, "Step", "left"}}}));
    const anim::ClipPtr clip = Load<anim::Clip>("qvid://C1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Tracks().at(0).path, "Hips");
    EXPECT_FLOAT_EQ(clip->Tracks().at(0).Sample(0.5f, {}).position.y, 1);
    EXPECT_EQ(clip->Events().at(0).text, "left");
}

TEST_F(AssetLoadingTest, BuiltInContentIsThereAndSurvivesClearing) {
    Store().LoadDefaultMesh();
    const auto placeholder = Load<render::Texture>(std::string(kPlaceholderTextureId));
    // Kept for comparison: the same material is handed out until the cache is cleared, then a new
    // one.
    const render::MaterialPtr worldGui = Store().SurfaceGuiMaterial();
    EXPECT_EQ(Store().SurfaceGuiMaterial(), worldGui) << "one for every widget in the world";
    Store().ClearCache();
    EXPECT_NE(Store().SurfaceGuiMaterial(), worldGui) << "made anew once the cache is cleared";
    for (const std::string_view id : DefaultMeshAssetId)
        EXPECT_TRUE(Store().GetQVAssetFromCache(std::string(id))) << id;
    EXPECT_NE(placeholder, nullptr);
    // Unlike the material, the placeholder is the very same object after clearing.
    EXPECT_EQ(Load<render::Texture>(std::string(kPlaceholderTextureId)), placeholder);
    EXPECT_FLOAT_EQ(QVLocalResourceService::MeshPartDefaultMesh()->volumes, 1);
    EXPECT_EQ(QVLocalResourceService::GetWhiteTexture()->GetImage().At(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(QVReleaseService::GetAlphaSprite()->GetImage().At(0, 0).a, 0);
    EXPECT_NE(Store().DefaultParticleTexture(), nullptr);
    EXPECT_NE(Load<render::Texture>("qvasset://White"), nullptr);
    EXPECT_EQ(Load<render::Texture>("qvasset://QVTexture/none"), nullptr);
}

TEST_F(AssetLoadingTest, AnAssetInMemoryIsAnsweredWithinTheRequestAndCounted) {
    Store().LoadDefaultMesh();
    const std::string id(DefaultMeshAssetId.front());
    std::vector<std::string> settled;
    // Must stay in scope while requests are made, as it collects the ids that have been settled.
    const Subscription listening =
        AssetHooks::Get().assetSettled.Connect([&](const std::string& asset) { settled.push_back(asset); });
    // The counter may already have a value from earlier, so the checks below use the difference.
    const int32_t loaded = AssetCountHelper::GetLoadedNum();

    AssetPtr<MeshData> mesh;
    Store().LoadQVAsset<MeshData>(id, [&](AssetPtr<MeshData> answer) { mesh = std::move(answer); });
    // No frame is stepped between the request and this check, so the callback has run inside
    // LoadQVAsset.
    EXPECT_NE(mesh, nullptr);
    EXPECT_EQ(AssetCountHelper::GetLoadedNum(), loaded + 1);
    EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);
    EXPECT_THAT(settled, ElementsAre(id));

    EXPECT_EQ(Store().TakeFromMemory<MeshData>(id), mesh) << "taken at once, with the same trace";
    EXPECT_EQ(AssetCountHelper::GetLoadedNum(), loaded + 2);
    EXPECT_THAT(settled, ElementsAre(id, id));
    EXPECT_EQ(Store().TakeFromMemory<std::string>(id), nullptr) << "another kind";
    EXPECT_EQ(Store().TakeFromMemory<MeshData>("qvasset://QVMesh/none"), nullptr) << "not in memory";
    QVAppService& app = QVAppService::sharedInstance();
    // Switches the whole application to the HTTP server kind. It must be put back before the
    // request further down, which expects an answer.
    const ApplicationType appType = std::exchange(app.AppType, ApplicationType::HttpServer);
    EXPECT_EQ(Store().TakeFromMemory<MeshData>(id), nullptr) << "the HTTP server answers nothing";
    app.AppType = appType;
    EXPECT_EQ(AssetCountHelper::GetLoadedNum(), loaded + 2) << "what is not taken is not counted";
    EXPECT_EQ(settled.size(), 2u);

    // Asked for as another kind, the same asset is a failure, answered within the request.
    const bool logging = LogService::EnableLog.exchange(true);
    const test::ConsoleCapture log;
    AskText(id, "text");
    LogService::EnableLog = logging;
    // A wrong kind is still answered, with null, and the count of pending requests returns to 0.
    EXPECT_THAT(answers, ElementsAre("text=null"));
    EXPECT_THAT(log.Text(), HasSubstr("try to set wrong type. need type is String, but got Mesh"));
    EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);
}

TEST_F(AssetLoadingTest, AnIdOfNoFileIsNullWithinTheRequestAndTheHttpServerAnswersNothing) {
    const auto ask = [](const std::string& id) {
        // Filled by reference from the callbacks, so it is complete only because they run before
        // this returns. Each call starts with a fresh list.
        std::vector<bool> answers;
        Store().LoadQVAsset<MeshData>(id, [&](AssetPtr<MeshData> mesh) { answers.push_back(mesh != nullptr); });
        Store().LoadQVAsset<render::Texture>(id, [&](render::TexturePtr tex) { answers.push_back(tex != nullptr); });
        Store().LoadQVAsset<audio::Clip>(id, [&](AssetPtr<audio::Clip> clip) { answers.push_back(clip != nullptr); });
        // A request without a callback must be taken quietly; it adds no answer.
        Store().LoadQVAsset<MeshData>(id, nullptr);
        return answers;
    };
    for (const std::string id : {"", "bare.png", "qvid://"}) {
        // One null for each of the three kinds, in the order asked, with no frame stepped.
        EXPECT_THAT(ask(id), ElementsAre(false, false, false)) << id;
    }
    EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);

    QVAppService& app = QVAppService::sharedInstance();
    const ApplicationType appType = std::exchange(app.AppType, ApplicationType::HttpServer);
    // Puts the mesh into memory first, so the empty list below shows that even a ready answer is
    // held back.
    Store().LoadDefaultMesh();
    EXPECT_THAT(ask(""), testing::IsEmpty());
    EXPECT_THAT(ask(std::string(DefaultMeshAssetId.front())), testing::IsEmpty()) << "not even from memory";
    app.AppType = appType;
}

TEST_F(AssetLoadingTest, AMaterialIsABuiltInOneOfItsOwnAnsweredAndCountedWithinTheRequest) {
    std::vector<std::string> settled;
    const Subscription listening =
        AssetHooks::Get().assetSettled.Connect([&](const std::string& asset) { settled.push_back(asset); });
    const int32_t loaded = AssetCountHelper::GetLoadedNum();
    const auto load = [&](const std::string& id) {
        // The optional tells a null answer from no answer at all, which a plain pointer could not.
        std::optional<render::MaterialPtr> answer;
        Store().LoadQVAsset<render::Material>(id, [&](render::MaterialPtr material) { answer = std::move(material); });
        return answer;
    };
    const std::string sunday = "qvasset://Skybox/sky_sunday";
    const auto first = load(sunday);
    ASSERT_TRUE(first && *first);
    // Remembered before the first material is changed, to compare with the second.
    const render::TexturePtr down = (*first)->GetTexture("_DownTex");
    ASSERT_NE(down, nullptr);
    (*first)->SetTexture("_DownTex", nullptr);
    const auto second = load(sunday);
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->GetTexture("_DownTex"), down) << "a change to one answer is not a change to the next";

    // An optional equals nullptr only if it holds one, so this also proves that each id was
    // answered.
    for (const std::string id : {"qvid://M1", "qvasset://Skybox/none", ""}) EXPECT_EQ(load(id), nullptr) << id;
    // Two loads of the sky and three failures: a null answer is counted and settled like any
    // other.
    EXPECT_EQ(AssetCountHelper::GetLoadedNum(), loaded + 5);
    EXPECT_EQ(AssetCountHelper::GetPreLoadNum(), 0);
    EXPECT_THAT(settled, ElementsAre(sunday, sunday, "qvid://M1", "qvasset://Skybox/none", ""));

    QVAppService& app = QVAppService::sharedInstance();
    const ApplicationType appType = std::exchange(app.AppType, ApplicationType::HttpServer);
    EXPECT_EQ(load(sunday), std::nullopt) << "the HTTP server answers nothing";
    app.AppType = appType;
}

TEST_F(AssetLoadingTest, ThePoolMergesTasksAndKeepsTheOldFileUntilANewOneHasArrived) {
    const auto add = [&] {
        const auto note = [&](const ResDownLoadTaskInfo& task) {
            answers.emplace_back(task.ifSuccess ? AsText(task.bytes) : "failed");
        };
        // The task holds the name, the id, the address and the callbacks. The callback runs long
        // after this lambda has returned, so it may use only its argument and the fixture.
        ABResDownLoadResourcePool::Instance().AddTaskInfo({"T1", "qvid://T1", GetAssetUrlByFileName("T1"), {note}});
    };
    backend.content.Add("T1", AsBytes("hi"));
    add();
    // Both tasks are added before a frame passes and share one request, yet each callback is told.
    add();
    AwaitAnswers(2);
    // The pool asks the server again though the file is cached. When that fails, the cached file
    // must still be there for the request that follows.
    backend.server.Override("resource/T1", {.status = 503});
    add();
    AwaitAnswers(3);
    AskText("qvid://T1");
    EXPECT_THAT(answers, ElementsAre("hi", "hi", "failed", "=hi"));
    // One request for the merged pair and one for the failure; the last answer came from the
    // cache.
    EXPECT_EQ(Gets("T1"), 2);
}

TEST_F(AssetLoadingTest, DroppingThePoolsQueueLetsTheRunningTaskEndAndLaterTasksRun) {
    const auto add = [&](const std::string& id) {
        // Refers to the fixture's answers only. It must not use the id, which is a reference that
        // may be gone when the task ends.
        const auto note = [&](const ResDownLoadTaskInfo& task) {
            answers.emplace_back(task.ifSuccess ? AsText(task.bytes) : "failed");
        };
        ABResDownLoadResourcePool::Instance().AddTaskInfo({id, "qvid://" + id, GetAssetUrlByFileName(id), {note}});
    };
    backend.content.Add("T1", AsBytes("one"));
    backend.content.Add("T2", AsBytes("two"));
    add("T1");
    add("T2");
    // T1 is already running and T2 waits behind it, so only T2 is dropped.
    ABResDownLoadResourcePool::Instance().DropQueued();
    AwaitAnswers(1);
    // Adding the same name again must start a new task and not be merged with the dropped one.
    add("T2");
    AwaitAnswers(2);
    EXPECT_THAT(answers, ElementsAre("one", "two")) << "the dropped task told nobody";
    // The single request belongs to the second T2; the dropped one never reached the server.
    EXPECT_EQ(Gets("T2"), 1);
}

}  // namespace
}  // namespace qv
