/*
 * Checks how texts are sent to a filter service and how the verdicts find their way back to
 * scripts or to the name rules. A script's verdict arrives as an event whose key joins 106 with
 * the index of the check, whereas the name rules hear theirs through a hook. The filter's state
 * and hooks are shared by the process, so a test that sets a hook clears it again. A last test
 * covers the comparison of version strings.
 */
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"
#include "online/social/text_filter.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

class TextFilterTest : public test::ScriptTest {
protected:
    // The backend masks just this one word, so "so rude" gets a verdict of 1 and "polite" one of
    // 0.
    TextFilterTest() {
        AppConst().WebUrl = backend.Url();
        backend.textFilter.Block("rude");
    }
    ~TextFilterTest() override { AppConst().WebUrl.clear(); }

    backend::Backend backend;
};

TEST_F(TextFilterTest, TwoChecksUnderWayEachGetTheirOwnVerdict) {
    // Both checks are started before either is answered. The shared index then stands at 2, so an
    // answer that used it instead of its own index would deliver the first verdict to the second
    // handler.
    const std::string latest = RunOnClient(R"(
        for index = 1, 2 do
            EventManager.AddEventHandle(EventManager.ConcatKey(106, index), function(status, text)
                print(index .. ": " .. status .. " " .. text)
            end)
        end
        ScriptApiHelper.GetFilterText("so rude", 1)
        ScriptApiHelper.GetFilterText("polite", 2)
        print(ScriptApiHelper.FilterTxtIndex)
    )");
    EXPECT_EQ(latest, "2");
    std::string heard;
    // Output is added up over frames, because the two verdicts may arrive in different ones and in
    // either order.
    ASSERT_TRUE(test::StepUntil([&] {
        heard += Output();
        return heard.find("1: ") != std::string::npos && heard.find("2: ") != std::string::npos;
    }));
    EXPECT_THAT(heard, ::testing::HasSubstr("1: 1 so ****"));
    EXPECT_THAT(heard, ::testing::HasSubstr("2: 0 polite"));
}

TEST_F(TextFilterTest, TheEditorsEnvironmentPassesAScriptsTextAtOnce) {
    backend.server.KeepRequests();
    ScriptApiHelper::TextFilterHooks::Get().editorEnv = [] { return true; };
    // The handler's line is already in what RunOnClient returns, without a frame being stepped, so
    // the verdict is given during the call itself.
    const std::string heard = RunOnClient(R"(
        EventManager.AddEventHandle(EventManager.ConcatKey(106, 4), function(status, text)
            print(status .. " " .. text)
        end)
        ScriptApiHelper.GetFilterText("so rude", 4)
    )");
    // The hook is emptied before the checks, so a failed one cannot leave it set for other tests.
    ScriptApiHelper::TextFilterHooks::Get().editorEnv = {};
    EXPECT_EQ(heard, "0 so rude");
    EXPECT_TRUE(backend.server.Received("ai/api/audit/2.0/text").empty()) << "nothing was sent";
}

TEST_F(TextFilterTest, TheFrameworksVerdictGoesToTheLatestIndexAndAMissingTextIsEmpty) {
    RunOnClient(R"(
        EventManager.AddEventHandle(EventManager.ConcatKey(106, 9), function(status, text)
            print(status .. " [" .. text .. "]")
        end)
    )");
    // These calls give no index of their own, so the 9 assigned first decides which handler hears
    // them. The first has a status but no text, and prints as "2 []".
    QVLuaRunService::LocalLuaRunData().Lua->Run(R"(
        ScriptApiHelper.FilterTxtIndex = 9
        ScriptApiHelper.GetFilterTextCallBack(2)
        ScriptApiHelper.GetFilterTextCallBack(0, "fine"))",
                                                "@test");
    std::string heard;
    ASSERT_TRUE(test::StepUntil([&] {
        heard += Output();
        return heard.find("fine") != std::string::npos;
    }));
    EXPECT_EQ(heard, "2 []|0 [fine]");
}

TEST_F(TextFilterTest, TheNameRulesHearTheAnswerToTheirCheck) {
    std::optional<FilterData> verdict;
    int32_t code = 0;
    // The hook refers to the two locals above, so it has to be emptied before this test returns.
    ScriptApiHelper::TextFilterHooks::Get().nameRulesAnswer = [&](int32_t answered,
                                                                  const std::optional<FilterData>& data) {
        code = answered;
        verdict = data;
    };
    ScriptApiHelper::GetFilter("so rude", 3);
    // The flag is down while the name check is under way and up again once it is answered, so that
    // a script's next check is told by its index.
    EXPECT_FALSE(ScriptApiHelper::TextFilterState::Get().FilterTxtNeedIndex);
    EXPECT_TRUE(test::StepUntil([&] { return verdict.has_value(); }));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(verdict.value_or(FilterData{}).status, 1);
    EXPECT_TRUE(ScriptApiHelper::TextFilterState::Get().FilterTxtNeedIndex);
    // A verdict handed over from Lua goes to the name rules too, told from a script's text by its type. Only the
    // application binds the verdict's class, for its own state; here it is bound for the script state.
    lua::State& local = *QVLuaRunService::LocalLuaRunData().Lua;
    lua::Binder(local)
        .Class<FilterData>("FilterData", lua::Audience::All)
        .Function("New", [] { return FilterData{}; })
        .Field("status", &FilterData::status);
    // The code 6 and the status 4 differ from the two 1s of the first answer, so values left over
    // from it cannot pass.
    local.Run(R"(
        local verdict = FilterData.New()
        verdict.status = 4
        ScriptApiHelper.GetFilterTextCallBack(6, verdict))",
              "@test");
    ScriptApiHelper::TextFilterHooks::Get().nameRulesAnswer = {};
    EXPECT_EQ(code, 6);
    EXPECT_EQ(verdict.value_or(FilterData{}).status, 4);
}

TEST(VersionOrder, ComparesTheNumbersThatTheDigitsMakeWithoutTheDots) {
    struct Case {
        const char* version;
        bool beforeFirstWithoutServerJoin;
    };
    // The digits are read as one number: "1.1.29" gives 1129. So "1.2.0" gives 120 and counts as
    // before it, "1.1.100" gives 11100 and does not, and "11.2.9" gives 1129 too, which is equal
    // and therefore not before. An empty version counts as before.
    for (const Case& each : {Case{"1.1.28", true},
                             {"1.1.29", false},
                             {"1.2.0", true},
                             {"1.1.100", false},
                             {"1.10", true},
                             {"11.2.9", false},
                             {"1.1.x", true},
                             {"", true}}) {
        EXPECT_EQ(ScriptApiHelper::IsVersionBefore(each.version, "1.1.29"), each.beforeFirstWithoutServerJoin)
            << each.version;
    }
}

}  // namespace
}  // namespace qv
