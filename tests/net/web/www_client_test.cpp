#include "engine/scene/node.h"
#include "net/web/www_helper.h"
#include "web_test.h"

namespace qv {
namespace {

using testing::HasSubstr;
using testing::Not;

class WWWClientTest : public test::WebTest {
protected:
    WWWClient::ResponseHandler Noter() {
        return [this](const auto& bytes) { calls.push_back(bytes ? WWWHelper::GetText(*bytes) : "no bytes"); };
    }
};

TEST_F(WWWClientTest, CarriesAnyParameterAndKeepsQueriesOutOfTheLog) {
    WWWHelper::Get(backend.Url(), {}, Noter());
    EXPECT_THAT(console.Text(), HasSubstr("WWWClient Instance is Null"));

    Node::Create("web").AddComponent<WWWClient>();
    backend.server.On("echo", [](const auto& request) { return backend::Reply{.body = request.Param("search")}; });
    WWWHelper::Get(backend.Url() + "echo", {{"search", "a&b=c #é+"}, {"more", "1"}}, Noter());
    EXPECT_EQ(Next(), "a&b=c #é+");

    WWWHelper::Get(backend.Url() + "missing?accmd5=hush", {}, Noter());
    EXPECT_EQ(Next(), "no bytes");
    EXPECT_THAT(console.Text(), AllOf(HasSubstr("WWWGet Error: " + backend.Url() + "missing"), Not(HasSubstr("hush"))));
}

TEST_F(WWWClientTest, AFailedPostCallsNobody) {
    Node::Create("web").AddComponent<WWWClient>();
    WWWHelper::Post(backend.Url() + "missing", {}, Noter());
    ASSERT_TRUE(test::StepUntil([&] { return !console.Text().empty(); }));

    backend.server.On("echo", [](const auto& request) { return backend::Reply{.body = request.body}; });
    const std::string large(100'000, '\0');
    WWWHelper::Post(backend.Url() + "echo", ToBytes(large), Noter());
    EXPECT_TRUE(Next() == large);
}

TEST(WWWHelperText, DropsTheByteOrderMarkAndReplacesInvalidBytes) {
    const uint8_t answer[] = {0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'};
    EXPECT_EQ(WWWHelper::GetText(answer), "a\uFFFDb");
}

}  // namespace
}  // namespace qv
