#include "app/shell/studio_shell_test.h"
#include "core/runtime/app_const.h"
#include "net/web/www_helper.h"

namespace qv {
namespace {

using StudioWebClient = test::StudioShellTest;

// The editor's plain requests, such as the pictures that its panels fetch, go through the one web client.
TEST_F(StudioWebClient, TheEditorHasTheWebClientThroughWhichPlainRequestsGo) {
    backend.server.Override("probe", {.body = "answer"});
    Open();
    ASSERT_NE(WWWClient::Current(), nullptr);

    std::optional<Bytes> answer;
    bool answered = false;
    WWWHelper::Get(AppConst().GatewayUrl + "probe", {{"page", "1"}}, [&](const std::optional<Bytes>& body) {
        answer = body;
        answered = true;
    });
    ASSERT_TRUE(test::StepUntil([&] { return answered; })) << log.Text();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(AsText(*answer), "answer");
    const std::vector<backend::Request> asked = backend.server.Received("probe");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Param("page"), "1");
}

}  // namespace
}  // namespace qv
