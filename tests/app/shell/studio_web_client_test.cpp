#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "app/shell/studio_shell_test.h"
#include "core/runtime/app_const.h"
#include "net/web/www_helper.h"

namespace qv {
namespace {

using StudioWebClient = test::StudioShellTest;

// The editor's plain requests, such as the pictures that its panels fetch, go through the one web client.
TEST_F(StudioWebClient, TheEditorHasTheWebClientThroughWhichPlainRequestsGo) {
    backend.server.Override("probe", {.body = "answer"});
    Write("config/config_point.json", nlohmann::json{{"PointUrl", backend.Url() + "point/one"}}.dump());
    Open();
    ASSERT_NE(WWWClient::Current(), nullptr);
    // The client's start is the editor's, which it tells the analytics service of.
    const auto pointsSent = [&] {
        std::vector<std::string> points;
        for (const backend::Request& sent : backend.server.Received("point/one")) {
            const nlohmann::json report = nlohmann::json::parse(sent.body);
            for (const auto& point : report["points"]) points.push_back(point["point"]);
        }
        return points;
    };
    EXPECT_TRUE(test::StepUntil([&] { return testing::Value(pointsSent(), testing::Contains("EnterStudio")); }));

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
