#include "net/web/text_audit.h"

#include "core/helpers/request_signature.h"
#include "web_test.h"

namespace qv {
namespace {

class TextAuditTest : public test::WebTest {
protected:
    TextAuditTest() {
        AppConst().WebUrl = backend.Url();
        AppConst().initKey = backend.initKey = "init";
        backend.textFilter.Block("rude");
    }
};

TEST_F(TextAuditTest, EachVerdictReachesTheRequestThatAskedForIt) {
    std::vector<std::string> verdicts;
    const auto keep = [&](const char* who) {
        return [&verdicts, who](const TextFilter& answer) {
            verdicts.push_back(
                fmt::format("{}: {} {}", who, answer.data->status, answer.data->replaceText.value_or("")));
        };
    };
    TextAudit::Instance().GetFilterText("so rude", 15, keep("first"));
    TextAudit::Instance().GetFilterText("polite", 15, keep("second"));
    TextAudit::Instance().GetFilterText("", 15, keep("empty"));
    ASSERT_TRUE(test::StepUntil([&] { return verdicts.size() == 2; }));
    EXPECT_THAT(verdicts, ::testing::UnorderedElementsAre("first: 1 so ****", "second: 0 polite"));

    // Signed over the sorted fields, with the login's token.
    const auto sent = backend.server.Received("ai/api/audit/2.0/text");
    ASSERT_EQ(sent.size(), 2u) << "nothing is sent for an empty text";
    EXPECT_EQ(sent[0].Param("osType"), "05");
    EXPECT_EQ(sent[0].Param("token"), "ann-token");
    EXPECT_EQ(sent[0].Param("type"), "15");
    std::vector<std::pair<std::string, std::string>> fields(sent[0].params.begin(), sent[0].params.end());
    EXPECT_EQ(sent[0].Param("sign"), RequestSignature(fields, "init"));
}

TEST_F(TextAuditTest, TheServiceRefusesAFormThatIsNotSignedWithItsKey) {
    backend.initKey = "another";
    bool called = false;
    TextAudit::Instance().GetFilterText("hello", 15, [&](const TextFilter&) { called = true; });
    EXPECT_TRUE(test::StepUntil([&] { return console.Text().find("2 bad signature") != std::string::npos; }))
        << console.Text();
    EXPECT_FALSE(called);
}

TEST_F(TextAuditTest, AnAnswerWithoutAVerdictOrThatDoesNotReadCallsNothing) {
    bool called = false;
    for (const auto& [answer, logged] :
         {std::pair{R"({"code": 7, "message": "busy"})", "gave no verdict: 7 busy"}, {"not json", "does not read"}}) {
        backend.server.Override("ai/api/audit/2.0/text", backend::Reply::Json(answer));
        TextAudit::Instance().GetFilterText("hello", 15, [&](const TextFilter&) { called = true; });
        EXPECT_TRUE(test::StepUntil([&] { return console.Text().find(logged) != std::string::npos; }))
            << console.Text();
    }
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace qv
