#include "app/i18n/map_transfer_account.h"

#include <fmt/format.h>

#include "backend/backend.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "engine/io/files.h"
#include "i18n_test.h"
#include "support/frames.h"
#include "support/raw_connection.h"

namespace qv::test {
namespace {

using Tip = TranslationMap::TipsType;

class MapTransferAccountTest : public I18nTest {
protected:
    MapTransferAccountTest() {
        service.transfer.AddAccount("creator@example.com", "pa55word");
        service.server.KeepRequests();
        AppConst().serverListUrl = service.Url().substr(0, service.Url().size() - 1);
        AppConst().deviceUniqueIdentifier = "device-1";
        EXPECT_TRUE(
            WriteFileAtomically(dataFolder / "config/config_transfer.json", backend::Backend::TransferConfig()));
        for (const char* settings : {"config/config.json", "config/config_en.json"}) {
            EXPECT_TRUE(WriteFileAtomically(dataFolder / settings, "{}"));
        }
        ConfigFiles::SetShippedFolder(dataFolder / "config");
        panel.SaveRes("qvid://T100");
        panel.SaveRes("qvid://T200");
    }

    void TearDown() override {
        ConfigFiles::SetShippedFolder({});
        I18nTest::TearDown();
    }

    /// Starts the tool, logs in and waits for the transfer's tip.
    void LogInAndTransfer(TranslationAccount& account, const std::string& password) {
        bool ready = false;
        account.GetServerInfo([&] { ready = true; });
        ASSERT_TRUE(StepUntil([&] { return ready; }));
        account.LoginClick("creator@example.com", password);
        ASSERT_TRUE(StepUntil([&] { return panel.Tips().size() >= 2 && panel.Tips().back().kind != Tip::Verifying; }));
    }

    backend::Backend service;
    TranslationMap panel;
};

TEST_F(MapTransferAccountTest, TheEnglishEditionLogsInByEmailAndTransfersThePanelsResources) {
    TranslationAccount account(panel);
    ASSERT_NO_FATAL_FAILURE(LogInAndTransfer(account, "pa55word"));
    EXPECT_EQ(account.InitKey, service.transfer.InitKey());
    EXPECT_EQ(service.server.Received("server_info/serversInfo_1_0_1.json").size(), 1u);
    EXPECT_EQ(panel.Tips().back().textId, 220069);
    EXPECT_EQ(service.transfer.Transferred().at("open1"), (std::vector<std::string>{"T100", "T200"}));
    // The e-mail login signs no password; the digest is salted.
    const auto login = service.server.Received("acc/v1/login/password/email").at(0);
    EXPECT_EQ(login.Param("password"),
              TranslationAccount::PasswordDigest("pa55word", std::string(backend::MapTransfer::kPasswordSalt)));
}

TEST_F(MapTransferAccountTest, TheChineseEditionLogsInByPasswordAndAWrongOneIsRefused) {
    WriteTable("LanguageSelect", "1\t6\n");
    TranslationAccount account(panel);
    ASSERT_NO_FATAL_FAILURE(LogInAndTransfer(account, "wrong"));
    EXPECT_EQ(panel.Tips().back().textId, 110184);
    const auto login = service.server.Received("acc/v1/login/password").at(0);
    EXPECT_EQ(login.Param("time").empty(), false);
    EXPECT_TRUE(service.transfer.Transferred().empty());

    // The password login signs "name=value&" for each sorted field, and the key right after the last "&".
    const TranslationAccount::Fields fields{{"b", "2"}, {"a", "1"}};
    EXPECT_EQ(TranslationAccount::SignPassword(fields, "K"), Md5Hex("a=1&b=2&K"));
    EXPECT_EQ(TranslationAccount::SignEmail(fields, "K"), Md5Hex("a=1&b=2&K"));
}

TEST_F(MapTransferAccountTest, WithoutTheEditionsConfigurationTheToolAsksNothing) {
    std::filesystem::remove(dataFolder / "config/config_en.json");
    TranslationAccount account(panel);
    account.GetServerInfo();
    StepFrames(3);
    EXPECT_TRUE(Logged("read setting failed"));
    EXPECT_TRUE(service.server.Received("server_info/serversInfo_1_0_1.json").empty());
    EXPECT_TRUE(account.InitKey.empty());
}

TEST_F(MapTransferAccountTest, AnotherEditionOnlyShowsTheVerifyingTipAndAFailedTransferSaysSo) {
    WriteTable("LanguageSelect", "1\t41\n");
    TranslationAccount account(panel);
    account.LoginClick("creator@example.com", "pa55word");
    StepFrames(3);
    ASSERT_EQ(panel.Tips().size(), 1u);
    EXPECT_EQ(panel.Tips()[0].textId, 4601);

    {
        const auto lock = service.server.Lock();
        service.server.Override("transfer/request", {backend::Reply::kServerError, "down", "text/plain"});
    }
    account.transferUrl = service.Url().substr(0, service.Url().size() - 1);
    account.SendRes({"T1"}, "open1", "token1");
    ASSERT_TRUE(StepUntil([&] { return panel.Tips().back().textId != 220068; }));
    EXPECT_EQ(panel.Tips().back().textId, 4467);

    // A transfer service that takes the connection and never answers runs out of time, which has a tip of its own.
    std::optional<test::SilentListener> silent(std::in_place);
    ASSERT_NE(silent->Port(), 0);
    const std::string transferUrl = account.transferUrl;
    account.transferUrl = fmt::format("http://127.0.0.1:{}", silent->Port());
    account.transferResTimeout = 1;
    account.SendRes({"T1"}, "open1", "token1");
    ASSERT_TRUE(StepUntil([&] { return panel.Tips().back().textId != 220068; }));
    silent.reset();
    EXPECT_EQ(panel.Tips().back().kind, Tip::FailedOther);
    EXPECT_EQ(panel.Tips().back().textId, 220070);
    account.transferUrl = transferUrl;

    // An answer that is not a transfer's answer is no success either.
    {
        const auto lock = service.server.Lock();
        service.server.Override("transfer/request", {.body = "\x08"});
    }
    account.SendRes({"T1"}, "open1", "token1");
    ASSERT_TRUE(StepUntil([&] { return panel.Tips().back().textId != 220068; }));
    EXPECT_EQ(panel.Tips().back().kind, Tip::FailedOther);
    EXPECT_EQ(panel.Tips().back().textId, 4467);

    // An empty body is an answer of result 0, which the service alone interprets: the tool says it was answered.
    {
        const auto lock = service.server.Lock();
        service.server.Override("transfer/request", {.body = ""});
    }
    account.SendRes({"T1"}, "open1", "token1");
    ASSERT_TRUE(StepUntil([&] { return panel.Tips().back().textId != 220068; }));
    EXPECT_EQ(panel.Tips().back().kind, Tip::Success);
    EXPECT_EQ(panel.Tips().back().textId, 220069);
}

}  // namespace
}  // namespace qv::test
