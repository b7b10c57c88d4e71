// A sign-in on a login provider's page in the browser: a stand-in provider sends the browser back to the program's
// one-shot listener with the login answer, and only the answer that carries the program's state is taken.
#include <gmock/gmock.h>
#include <httplib.h>

#include "app/shell/host/login_util.h"
#include "app/shell/host/third_party_login.h"
#include "app/shell/host/web_view_login_third_part.h"
#include "app/shell/shell_test.h"
#include "app/shell/startup/game_manager.h"
#include "core/helpers/digest.h"
#include "engine/base/text.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "net/protocol/codec.h"
#include "net/protocol/records/login.h"

namespace qv {
namespace {

using ::testing::HasSubstr;

/// The provider's page: it knocks on the listener with a wrong state and without an answer, and then sends the
/// browser back with both.
class StandInProvider {
public:
    explicit StandInProvider(std::string answer) : answer_(std::move(answer)) {
        server_.Get("/login", [this](const httplib::Request& request, httplib::Response& response) {
            const std::string back = request.get_param_value("redirect_uri");
            const std::string state = request.get_param_value("state");
            httplib::Client listener(back.substr(0, back.size() - 1));
            if (auto wrong = listener.Get("/?state=guessed&login=" + answer_)) wrongStatus = wrong->status;
            if (auto empty = listener.Get("/?state=" + state)) emptyStatus = empty->status;
            redirect = back;
            response.set_redirect(back + "?state=" + state + "&login=" + answer_);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~StandInProvider() {
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }

    std::string Page() const { return fmt::format("http://127.0.0.1:{}/login", port_); }

    std::atomic<int> wrongStatus = 0;
    std::atomic<int> emptyStatus = 0;
    std::string redirect;

private:
    std::string answer_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

std::string LoginAnswer() {
    const proto::L2C_RespLogin answer{.Result = 0, .UID = "ann", .Token = "t0k", .Account = "ann"};
    return PercentEncode(ToBase64(proto::Encode(proto::L2C_RespLogin::kType, &answer)));
}

class ThirdPartyLoginTest : public test::ShellTest {};

TEST_F(ThirdPartyLoginTest, OnlyTheAnswerWithTheProgramsStateIsTakenAndTheListenerThenCloses) {
    StandInProvider provider(LoginAnswer());
    std::vector<std::string> answers;
    const auto login = ThirdPartyLogin::Start(provider.Page(), {"curl", "-s", "-L", "-o", "/dev/null"},
                                              [&](const std::string& answer) { answers.push_back(answer); });
    ASSERT_TRUE(login) << log.Text();
    EXPECT_THAT(login->PageAddress(), HasSubstr("redirect_uri=http%3A%2F%2F127.0.0.1%3A"));
    ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); })) << log.Text();
    EXPECT_EQ(provider.wrongStatus, 400);
    EXPECT_EQ(provider.emptyStatus, 400);
    ASSERT_EQ(answers.size(), 1u);
    proto::L2C_RespLogin got;
    proto::Decode(proto::L2C_RespLogin::kType, &got, FromBase64(answers[0]));
    EXPECT_EQ(got.UID, "ann");
    // One answer only: the listener has closed.
    httplib::Client again(provider.redirect.substr(0, provider.redirect.size() - 1));
    EXPECT_FALSE(again.Get("/?state=x&login=y"));
}

TEST_F(ThirdPartyLoginTest, APageThatIsNoWebAddressOrABrowserThatCannotStartIsReported) {
    EXPECT_FALSE(ThirdPartyLogin::Start("file:///etc/passwd", {"curl"}, {}));
    EXPECT_FALSE(ThirdPartyLogin::Start("http://127.0.0.1:1/login", {"no-such-browser-anywhere"}, {}));
    EXPECT_THAT(log.Text(), HasSubstr("the login page file:///etc/passwd is no web address"));
    EXPECT_THAT(log.Text(), HasSubstr("the browser cannot be opened for the login"));
}

TEST_F(ThirdPartyLoginTest, ThePanelsAnswerSignsTheUserInThroughTheLoginPanelsLua) {
    options.browser = "curl -s -L -o /dev/null";
    Start();
    ASSERT_TRUE(test::StepUntil([] {
        const auto* manager = AppFacade::Instance().GetManager<GameManager>("GameManager");
        return manager && manager->Initialize;
    })) << log.Text();
    StandInProvider provider(LoginAnswer());
    Node& panel = Node::Create("WebViewLoginThirdPart", Scene::Active());
    Node& close = Node::Create("CloseBtn", &panel);
    close.AddComponent<ui::Button>();
    auto& page = panel.AddComponent<WebViewLoginThirdPart>();
    EXPECT_EQ(WebViewLoginThirdPart::_instance, &page);

    // The close button hides the panel and drops the login under way.
    ASSERT_TRUE(page.Open("http://127.0.0.1:1/login"));
    EXPECT_FALSE(page.EnterKeyCanUse);
    EXPECT_TRUE(panel.IsActiveSelf());
    close.GetComponent<ui::Button>()->onClick.Emit();
    EXPECT_EQ(page.Login(), nullptr);
    EXPECT_TRUE(page.EnterKeyCanUse);
    EXPECT_FALSE(panel.IsActiveSelf());

    // The provider's answer signs the user in, and the program goes on to the lobby.
    ASSERT_TRUE(page.Open(provider.Page()));
    ASSERT_TRUE(test::StepUntil([&] {
        return log.Text().find("signed in on the login page as ann") != std::string::npos;
    })) << log.Text();
    ASSERT_TRUE(test::StepUntil([] { return Scene::Active().Name() == "Lobby"; })) << log.Text();
}

}  // namespace
}  // namespace qv
