#include <nlohmann/json.hpp>
#include "app/i18n/translation_batching.h"
#include "app/i18n/translation_client.h"
#include "app/i18n/translation_run.h"
#include "app/i18n/translation_state.h"
#include "app/i18n/translation_utils.h"

#include "backend/backend.h"
#include "core/helpers/digest.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "i18n_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using backend::MachineTranslation;

constexpr std::string_view kRoute = MachineTranslation::kRoute;

/// The account that a client of `backend` reads from the settings that the backend hands out.
MachineTranslationAccount AccountOf(const backend::Backend& backend) {
    const auto settings = nlohmann::json::parse(backend.TranslationConfig());
    return {settings.at("AppId"), settings.at("SecretKey"), settings.at("Salt"), settings.at("Url")};
}

/// The editor of a map whose server world's table holds captured texts, with the stand-in service on loopback.
class MachineTranslationTest : public I18nTest {
protected:
    MachineTranslationTest() {
        RunAs(ApplicationType::Studio);
        BaiduTranslationHelper::ChangeConfigBaiDuFunc(AccountOf(service));
        service.server.KeepRequests();
        TranslationState::Get().LoadMapLangTableName = "77";
        popups =
            AppEventDispatcher::instance().Add(AppEventID::ShowPopupWindowWith3String, [this](const EventData& event) {
                shown.push_back(std::any_cast<std::vector<std::string>>(event.data)[1]);
            });
        Service().Translate.SetTheSelectLanguageDic({{"zh_CN", true}, {"en_US", false}, {"zh_TW", true}});
        table = &Table().LanguageTableComponent;
    }

    void TearDown() override {
        BaiduTranslationHelper::Reset();
        AppEventDispatcher::instance().Reset();
        I18nTest::TearDown();
    }

    void Add(std::string source, std::vector<TargetLanguageData> targets = {}) {
        table->Add({"", "GameUI.T" + std::to_string(table->LanguageDatas()->size()), "", std::move(source),
                    std::move(targets)});
    }

    /// Runs a translation to its end.
    void Translate() {
        TranslationUtils::SaveLangTempTableAndTranslate();
        ASSERT_TRUE(StepUntil([] { return !TranslationState::Get().isTranslating; }));
    }

    const LanguageTableData& Row(size_t index) const { return table->LanguageDatas()->at(index); }

    std::vector<backend::Request> Requests() const { return service.server.Received(kRoute); }

    backend::Backend service;
    Subscription popups;
    std::vector<std::string> shown;
    QVLanguageTableComponent* table = nullptr;
};

TEST_F(MachineTranslationTest, TextsAreBatchedByTheirLengthOnceEach) {
    const std::string a(1500, 'a'), b(600, 'b');
    EXPECT_EQ(BaiduTranslationDownloader::Batches({a, b}).size(), 2u);
    EXPECT_EQ(BaiduTranslationDownloader::Batches({std::string(1000, 'a'), std::string(997, 'b')}).size(), 1u);
    // UTF-16 units count: 700 ideographs are 700 units though 2100 bytes.
    EXPECT_EQ(BaiduTranslationDownloader::Batches({std::string(1990, 'x'), "你好你好"}).size(), 1u);
    const auto alone = BaiduTranslationDownloader::Batches({std::string(2500, 'a'), "b"});
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_EQ(alone[1], "b\r\n");
    EXPECT_EQ(BaiduTranslationDownloader::Batches({"x", " x\r\n", "x", "  "}),
              (std::vector<std::string>{"x\r\nx\r\n"}));
    EXPECT_EQ(BaiduTranslationDownloader::Batches({" ", ""}), (std::vector<std::string>{""}));
}

TEST_F(MachineTranslationTest, EachLanguageIsRequestedSignedAndBatchedFromTheFirstLanguagesSource) {
    // The traditional-Chinese edition: every request names "cht", the source of the first.
    G11NUtils::IsChineseEditionNew();
    G11NUtils::RecordKind() = 41;
    TranslationState::Get().RecordSelectLanguageDic = {{"zh_CN", true}, {"en_US", false}, {"zh_TW", true}};
    Add(std::string(1500, 'a'));
    Add(std::string(600, 'b'));
    Add("2024");
    Translate();

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u) << "cht to cht is answered without a request";
    for (const auto& request : requests) {
        EXPECT_EQ(request.Param("from"), "cht");
        EXPECT_EQ(request.Param("to"), "zh");
        EXPECT_EQ(request.Param("sign"), Md5Hex(request.Param("appid") + request.Param("q") + request.Param("salt") +
                                                BaiduTranslationHelper::Account().SecretKey));
    }
    EXPECT_EQ(requests[0].Param("q"), std::string(1500, 'a') + "\r\n");
    EXPECT_EQ(requests[1].Param("q"), std::string(600, 'b') + "\r\n2024\r\n");

    EXPECT_EQ(Row(0).TargetOf("zh_CN")->TargetText, "<zh>" + std::string(1500, 'a'));
    EXPECT_EQ(Row(0).TargetOf("zh_TW")->TargetText, std::string(1500, 'a'));
    EXPECT_EQ(Row(2).TargetOf("zh_CN")->TargetText, "2024");
    EXPECT_EQ(shown, (std::vector<std::string>{LanguageUtils::GetLanguage(4767)}));
}

TEST_F(MachineTranslationTest, AnotherRunKeepsTheAuthorsTextsAndItsSavedTableShowsTheTranslationAtPlay) {
    // A map written in Chinese.
    G11NUtils::IsChineseEditionNew();
    G11NUtils::RecordKind() = 6;
    TranslationState::Get().RecordSelectLanguageDic = {{"en_US", true}};
    Service().Translate.SetTheSelectLanguageDic({{"en_US", true}});
    Add("你好");
    Add("再见", {{"old", "", "en_US"}, {"旧", "", "zh_TW"}});
    Translate();
    table->LanguageDatas()->at(0).Targets[0].CustomText = "Hi!";
    Translate();
    ASSERT_EQ(Row(0).Targets.size(), 1u);
    EXPECT_EQ(Row(0).Targets[0].TargetText, "<en>你好");
    EXPECT_EQ(Row(0).Targets[0].CustomText, "Hi!");
    ASSERT_EQ(Row(1).Targets.size(), 1u) << "the language that no longer is chosen goes";

    const fs::path map = dataFolder / "map";
    TranslationUtils::SaveLangTableRealDatas(map / "77");
    ASSERT_TRUE(fs::exists(map / "77.csv"));
    RunAs(ApplicationType::Client);
    TranslationUtils::Reset();
    AppConst().currentLanguage = "en_US";
    TranslationUtils::SetLoadedMap(map, "77");
    Table(SERVER_OWNER).LanguageTableComponent.DeserializeFromCSV(TranslationUtils::LoadLangTableRealDatas());
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("你好", SERVER_OWNER), "Hi!");
    EXPECT_EQ(TranslationUtils::GetLangTableTextOnAppPlay("再见", SERVER_OWNER), "<en>再见");
}

TEST_F(MachineTranslationTest, AFailedRunKeepsEveryTargetAndAnnouncesNoCompletion) {
    TranslationState::Get().RecordSelectLanguageDic = {{"zh_CN", true}, {"zh_TW", true}};
    Add(std::string(1500, 'a'), {{"A", "mine", "zh_CN"}, {"AA", "", "zh_TW"}});
    Add(std::string(600, 'b'), {{"B", "", "zh_CN"}, {"BB", "", "zh_TW"}});
    {
        const auto lock = service.server.Lock();
        service.translation.Fail(2, MachineTranslation::Failure::ServiceError);
        service.translation.Fail(3, MachineTranslation::Failure::HttpError);
    }
    Translate();

    // The first batch of zh_CN came back; the second failed, and zh_TW failed at once.
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(Row(0).Targets[0].TargetText, "<zh>" + std::string(1500, 'a'));
    EXPECT_EQ(Row(0).Targets[0].CustomText, "mine");
    EXPECT_EQ(Row(0).Targets[1].TargetText, "AA");
    EXPECT_EQ(Row(1).Targets[0].TargetText, "B");
    EXPECT_EQ(Row(1).Targets[1].TargetText, "BB");
    EXPECT_TRUE(TranslationState::Get().isTranslateFinished);
    EXPECT_EQ(std::ranges::count(shown, LanguageUtils::GetLanguage(4767)), 0);
    EXPECT_EQ(shown.size(), 2u) << "each failure says so";
}

TEST_F(MachineTranslationTest, AnswersWithoutTranslationsFailAndNothingChosenClearsTheTargets) {
    {
        const auto lock = service.server.Lock();
        service.translation.Fail(1, MachineTranslation::Failure::NoResult);
    }
    std::vector<std::string> sources{"unchanged"};
    bool answered = false;
    BaiduTranslationHelper::Trans("en", "zh", "hi\r\n", [&](auto got, auto, const std::string& key) {
        sources = std::move(got);
        answered = key == "zh";
    });
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    EXPECT_TRUE(sources.empty());
    EXPECT_EQ(shown, (std::vector<std::string>{LanguageUtils::GetLanguage(250011)}));

    Add("x", {{"y", "", "en_US"}});
    TranslationState::Get().RecordSelectLanguageDic = {};
    Translate();
    EXPECT_TRUE(Row(0).Targets.empty());
    EXPECT_TRUE(TranslationState::Get().isTranslateFinished);
}

TEST_F(MachineTranslationTest, TheServiceExpectsTheAccountOfItsSettingsWhichItsClientsAreGiven) {
    backend::Backend other(
        {.translationAccount = {.appId = "12345678901234567", .secretKey = "another_key_of_20chs", .salt = "3"}});
    const auto translate = [&](MachineTranslationAccount account) {
        account.Url = AccountOf(other).Url;
        BaiduTranslationHelper::ChangeConfigBaiDuFunc(std::move(account));
        std::optional<std::vector<std::string>> targets;
        BaiduTranslationHelper::Trans("en", "zh", "hi", [&](auto, auto got, const std::string&) { targets = got; });
        EXPECT_TRUE(StepUntil([&] { return targets.has_value(); }));
        return targets.value_or(std::vector<std::string>{"unanswered"});
    };
    EXPECT_EQ(AccountOf(other).SecretKey, "another_key_of_20chs");
    EXPECT_EQ(translate(AccountOf(other)), std::vector<std::string>{"<zh>hi"});
    // Another service's account, and its own with another secret, are refused.
    EXPECT_TRUE(translate(AccountOf(service)).empty());
    MachineTranslationAccount guessed = AccountOf(other);
    guessed.SecretKey = AccountOf(service).SecretKey;
    EXPECT_TRUE(translate(guessed).empty());
    EXPECT_EQ(shown, (std::vector<std::string>{"52003 - UNAUTHORIZED USER", "54001 - Invalid Sign"}));
}

TEST_F(MachineTranslationTest, ACancelledRunEndsAtTheNextAnswerAndTestPlayNoLongerWaits) {
    TranslationState::Get().RecordSelectLanguageDic = {{"zh_CN", true}, {"zh_TW", true}};
    Add("hello", {{"old", "", "zh_CN"}});
    TranslationUtils::SaveLangTempTableAndTranslate();
    // While it runs, test play waits and says why.
    EXPECT_TRUE(TranslationUtils::IsOpenLangTableWhenPlayGame());
    EXPECT_EQ(shown.back(), LanguageUtils::GetLanguage(90056));
    // A workbook that cannot be read, as one that a spreadsheet program holds, says so too, and costs no row.
    const fs::path workbook = *TranslationUtils::GetLangTableTempPath("77");
    fs::create_directories(workbook);
    shown.clear();
    EXPECT_TRUE(TranslationUtils::IsOpenLangTableWhenPlayGame());
    EXPECT_EQ(shown, (std::vector<std::string>{LanguageUtils::GetLanguage(90056), LanguageUtils::GetLanguage(4959)}));
    EXPECT_EQ(table->LanguageDatas()->size(), 1u);
    fs::remove(workbook);
    TranslationState::Get().isCancelTrasnlating = true;
    ASSERT_TRUE(StepUntil([] { return !TranslationState::Get().isTranslating; }));

    EXPECT_EQ(Requests().size(), 1u) << "no language after the cancel is asked for";
    EXPECT_EQ(Row(0).Targets[0].TargetText, "old");
    EXPECT_TRUE(TranslationState::Get().isTranslateFinished);
    EXPECT_EQ(std::ranges::count(shown, LanguageUtils::GetLanguage(4767)), 0);
    EXPECT_FALSE(TranslationUtils::IsOpenLangTableWhenPlayGame());
}

TEST_F(MachineTranslationTest, TheGateBeforeTestPlayReadsTheReviewedWorkbookIntoTheTable) {
    TranslationState::Get().RecordSelectLanguageDic = {{"zh_CN", true}, {"zh_TW", true}};
    Service().Translate.SetTheSelectLanguageDic({{"zh_CN", true}, {"zh_TW", true}});
    TranslationState::Get().isCaptureInRunning = true;
    Add("hello", {{"你好", "", "zh_CN"}});
    TranslationUtils::OnTranslateFinished(&static_cast<QVLanguageTable&>(table->Entity()));
    table->ClearLangDatas();
    EXPECT_FALSE(TranslationUtils::IsOpenLangTableWhenPlayGame());
    ASSERT_EQ(table->LanguageDatas()->size(), 1u);
    EXPECT_EQ(Row(0).TargetOf("zh_CN")->TargetText, "你好");
}

}  // namespace
}  // namespace qv::test
