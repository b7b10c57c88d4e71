/*
 * Runs a headless client against one room, once for each Chinese locale, and reads its screen as
 * text to see that first the login and then the lobby are translated. The checks poll, because a
 * panel may not be there yet when the test looks. The click on the login button leads from the one
 * to the other.
 */
#include <gmock/gmock.h>

#include <thread>

#include "scenarios/scenario_fixture.h"
#include "scenarios/screen_reads.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 90s;

/// The login and the lobby in the language that the command line names.
class LanguageScenario : public test::RoomScenario {
protected:
    // Reads the element at the path again every 20 ms until its text contains the wanted one, so a
    // caller names just the part that matters.
    static bool Shows(test::Process& client, const std::string& path, const std::string& text) {
        for (const auto until = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < until;) {
            if (test::ReadScreen(client, path, kPatience).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
};

TEST_F(LanguageScenario, TheLoginAndTheLobbySpeakTheChosenLanguage) {
    struct Case {
        const char* language;
        std::string login, signIn, lobby, players, dressingRoom;
    };
    // The last two texts are the same in both languages, so only the first three can tell one
    // locale from the other.
    const Case cases[] = {
        {"zh_CN", "请输入你的名字和密码", "登录", "选择地图 | 退出登录 | 已登录：ann | 搜索 | 刷新", "人在玩",
         "更衣室"},
        {"zh_TW", "請輸入你的名字和密碼", "登入", "選擇地圖 | 登出 | 已登入：ann | 搜尋 | 重新整理", "人在玩",
         "更衣室"},
    };
    OpenRoom("", "");
    for (const Case& each : cases) {
        SCOPED_TRACE(each.language);
        test::Process client({"--headless", "--log", "--config", dataFolder / "config", "--account", "ann", "--lobby",
                              "--language", each.language},
                             SignedIn("ann"));
        // Fatal, unlike the next check, since the click below needs this panel.
        ASSERT_TRUE(Shows(client, "LoginPanel", each.login + " | ")) << client.Errors();
        EXPECT_TRUE(Shows(client, "LoginPanel/Body/Enter", each.signIn)) << client.Errors();
        client.Type(":click LoginPanel/Body/Enter");
        ASSERT_TRUE(Shows(client, "LobbyPanel", each.lobby)) << client.Errors();
        EXPECT_TRUE(Shows(client, "LobbyPanel/List", "test | 0 / ")) << client.Errors();
        EXPECT_TRUE(Shows(client, "LobbyPanel/List", each.players)) << client.Errors();
        EXPECT_TRUE(Shows(client, "DressingRoomEntry", each.dressingRoom)) << client.Errors();
        EXPECT_EQ(client.Stop(), 0) << client.Errors();
    }
}

}  // namespace
}  // namespace qv
