#include <fmt/format.h>
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/scripting/script_test.h"
#include "online/social/script_functions/script_functions.h"
#include "support/frames.h"

namespace qv {
namespace {

class DeviceBindingsTest : public test::ScriptTest {
protected:
    DeviceBindingsTest() {
        backend.server.KeepRequests();
        AppConst().GatewayUrl = backend.Url();
    }
    ~DeviceBindingsTest() override { AppConst() = {}; }

    /// What the client's scripts print, once there is something.
    std::string NextOutput() {
        std::string heard;
        EXPECT_TRUE(test::StepUntil([&] { return !(heard = Output()).empty(); }));
        return heard;
    }

    backend::Backend backend;
};

TEST_F(DeviceBindingsTest, AnotherAccountsNameAndPortraitComeSignedAndEscaped) {
    // An account that, unescaped, would add a parameter of its own.
    const std::string account = "ann&sign=x";
    backend.accounts.Add({.account = account, .nickName = "Ann", .headPortrait = "qvid://ann.png"});
    RunOnClient(fmt::format(R"(
        EventManager.AddEventHandle("name", function(...) print("name", ...) end)
        EventManager.AddEventHandle("icon", function(...) print("icon", ...) end)
        EventManager.AddEventHandle("nobody", function(...) print("nobody", select("#", ...)) end)
        ScriptApiHelper.GetNameByUid("{0}", "name", World.Owner))",
                            account));
    EXPECT_EQ(NextOutput(), "name\tAnn");
    RunOnClient(fmt::format(R"(ScriptApiHelper.GetPlayerIconByUid("{0}", "icon", World.Owner))", account));
    EXPECT_EQ(NextOutput(), "icon\tqvid://ann.png");
    RunOnClient(R"(ScriptApiHelper.GetNameByUid("stranger", "nobody", World.Owner))");
    EXPECT_EQ(NextOutput(), "nobody\t0");

    const auto asked = backend.server.Received("user/nickname");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Param("account"), account);
    EXPECT_EQ(asked[0].Param("sign"), Md5Hex(account + ConfigFiles::OutfitSignSuffix()));
}

TEST_F(DeviceBindingsTest, TheSigningSuffixIsASettingThatTheFileServiceShares) {
    backend::Backend other({.outfitSignSuffix = "deployment.7"});
    other.accounts.Add({.account = "bo", .nickName = "Bo"});
    AppConst().GatewayUrl = other.Url();
    RunOnClient(R"(
        EventManager.AddEventHandle("name", function(...) print("name", select("#", ...), ...) end)
        ScriptApiHelper.GetNameByUid("bo", "name", World.Owner))");
    EXPECT_EQ(NextOutput(), "name\t0") << "signed with the shipped default, which this service refuses";

    const std::filesystem::path shipped = DataFolder() / "shipped";
    ASSERT_TRUE(WriteFileAtomically(shipped / "config_userProfile.json",
                                    std::string(R"({"OutfitSignSuffix": "deployment.7"})")));
    ConfigFiles::SetShippedFolder(shipped);
    RunOnClient(R"(ScriptApiHelper.GetNameByUid("bo", "name", World.Owner))");
    const std::string heard = NextOutput();
    ConfigFiles::SetShippedFolder({});
    std::filesystem::remove_all(shipped);
    EXPECT_EQ(heard, "name\t1\tBo");
}

TEST_F(DeviceBindingsTest, TheDeveloperIsTheEditorsUserOrTheMapsAuthor) {
    QVAppService& app = QVAppService::sharedInstance();
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.CheckDeveloper())"), "false");
    AppConst().isMyGame = true;
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.CheckDeveloper())"), "true");
    AppConst().isMyGame = false;
    app.AppType = ApplicationType::Studio;
    EXPECT_TRUE(ScriptApiHelper::CheckDeveloper());
    app.DebugerType = DebugType::Client;
    EXPECT_FALSE(ScriptApiHelper::CheckDeveloper()) << "nor a further instance of a test play";
    app.DebugerType = DebugType::None;
    app.AppType = ApplicationType::Client;

    EXPECT_EQ(RunOnClient(R"(
        local both, server = ScriptApiHelper.GetTerminals(7), ScriptApiHelper.GetTerminals(2)
        print(both.Count, both[0], both[1], server.Count, server[0], ScriptApiHelper.GetCurrentPlatform()))"),
              "2\t1\t2\t1\t2\t13");
    app.IsEquipmentWindowOpen = true;
    app.CurPlatform = 11;
    EXPECT_EQ(RunOnClient("print(ScriptApiHelper.GetCurrentPlatform())"), "11");
}

}  // namespace
}  // namespace qv
