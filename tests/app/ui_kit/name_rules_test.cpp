/*
 * Checks the naming rules from four sides: the local checks with their codes, the patterns behind
 * them, the remote text filter, and the input field that refuses emoji as they are typed. Local
 * checks answer at once with a code, 0 meaning accepted. The filter answers later through a
 * callback, so one fixture captures the requests and lets a test reply in its own order, while the
 * last test sends them over HTTP. m_EditorEnv is shared state that decides whether a text is sent,
 * so the filter tests reset it first.
 */
#include <gmock/gmock.h>

#include "app/ui_kit/text/name_rules.h"
#include "app/ui_kit/text/ui_input_field.h"
#include "app/ui_kit/ui_kit_bindings.h"
#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

using namespace NameRuleUtils;

// The order of the tests inside a check shows in " a.b", which breaks two rules and gets the code
// for the character. A true flag lifts the character rule alone: "a/b" passes, but " a/b" still
// fails for its space. An empty text fails CheckName and passes CheckStoreDerName.
TEST(NameRules, EachCheckGivesTheCodeOfTheFirstTestThatFires) {
    std::optional<std::string> word;
    const std::tuple<int32_t, int32_t> cases[] = {
        {CheckName(""), 80003},
        {CheckName("name "), 110232},
        {CheckName(" a.b"), 110233},  // characters before spaces
        {CheckName("a？b"), 0},       // the full-width question mark is no forbidden character
        {CheckName("官方客服"), 110245},
        {CheckName("我官方客服", word, false), 110398},
        {CheckName("a/b", word, true), 0},
        {CheckNameSymbol("a/b", true), 0},
        {CheckNameSymbol(" a/b", true), 110232},
        {CheckStoreDerName(""), 0},
        {CheckResDesStr("官方客服", false), 110250},
        {CheckResDesStr("a:b", false), 110252},
        {CheckResDesStrNew("a:b", true), 0},
        {CheckResDesStrNew("b ", true), 110251},
    };
    for (const auto& [code, expected] : cases) EXPECT_EQ(code, expected);

    // The overload with an out parameter reports a listed word as 110398 and names it; the shorter
    // one used above has its own code, 110250.
    EXPECT_EQ(CheckResDesStr("说官方客服", word, false), 110398);
    EXPECT_EQ(word, "官方客服");
    EXPECT_EQ(CheckResDesStr("a:b", word, false), 110252);
    // The word found by the call before is cleared when a check fails for another reason, so the
    // variable can be reused between calls.
    EXPECT_FALSE(word);
    EXPECT_TRUE(GetIsSplite(110398));
    EXPECT_FALSE(GetIsSplite(110250));
}

TEST(NameRules, EachForbiddenCharacterFailsEveryCheckThatRefusesThem) {
    // Each mark stands between two letters, so neither the space rule nor the empty-text rule can
    // fire first. The description check answers with 110252, the name checks with 110233.
    for (const char* mark : {"?", "/", "<", ">", "*", ".", ":", "\\", "|", "\""}) {
        const std::string name = std::string("a") + mark + "b";
        EXPECT_EQ(CheckName(name), 110233) << name;
        EXPECT_EQ(CheckNameSymbol(name, false), 110233) << name;
        EXPECT_EQ(CheckStoreDerName(name), 110233) << name;
        EXPECT_EQ(CheckResDesStrNew(name, false), 110252) << name;
    }
}

TEST(NameRules, ThePatternsMatchCodeUnitsAsWritten) {
    // Server 1 is one class: its bars are members.
    EXPECT_TRUE(regExpServer1().IsMatch("a|b"));
    EXPECT_TRUE(regExpServer1().IsMatch("好。"));
    // IsMatch looks for a match anywhere in the text, so a false result means that not one of
    // these characters belongs to the class.
    EXPECT_FALSE(regExpServer1().IsMatch("ab?"));
    // Server 2 takes any printable ASCII mark, server 3 spares "(", ")", "*", "+", ",", "." and "/".
    for (const char* mark : {"(", ")", "*", "+", ",", ".", "/"}) {
        EXPECT_TRUE(regExpServer2().IsMatch(mark)) << mark;
        EXPECT_FALSE(regExpServer3().IsMatch(mark)) << mark;
    }
    for (const char* mark : {"!", "'", "-", ":", "~"}) EXPECT_TRUE(regExpServer3().IsMatch(mark)) << mark;
    EXPECT_FALSE(regExpServer2().IsMatch("Ab9 中"));
    EXPECT_TRUE(regExpLocal().IsMatch("a b"));
    EXPECT_TRUE(regExpLocal().IsMatch("“x”"));
    EXPECT_FALSE(regExpLocal().IsMatch("abc中文"));
    // Replace handles each match, not just the first: both the hyphen and the underscore go.
    EXPECT_EQ(regExpLocal().Replace("a-b_c", ""), "abc");

    // Each half of a pair is a surrogate.
    const CodeUnitRegex surrogate(R"(\p{Cs})");
    EXPECT_TRUE(surrogate.IsMatch("😀"));
    EXPECT_FALSE(surrogate.IsMatch("中"));
    EXPECT_EQ(surrogate.Replace("a😀b", "_"), "a__b");
    EXPECT_THROW(CodeUnitRegex("[a-"), std::invalid_argument);
}

// Takes the place of the filter service: a request is recorded instead of sent, and its completion
// callback is kept until a test calls it.
class FilterChecks : public test::EngineTest {
protected:
    FilterChecks() {
        // With a value in m_EditorEnv, checks would be answered without a request and the lists
        // below would stay empty.
        m_EditorEnv().reset();
        SetFilterRequest([this](const std::string& text, FilterType, auto done) {
            sent.push_back(text);
            answers.push_back(std::move(done));
        });
    }
    ~FilterChecks() override {
        // The installed lambda captures this fixture, so it is removed before the fixture's
        // members are destroyed.
        SetFilterRequest({});
        m_EditorEnv().reset();
    }

    // The callback refers to the caller's list, which therefore has to outlive any answer given
    // through it.
    FilterCallback Into(std::vector<std::pair<int32_t, std::string>>& heard) {
        return [&heard](int32_t status, const std::string& text) { heard.emplace_back(status, text); };
    }

    // Filled together by one request, so sent[i] is the text that answers[i] judges. Indexes keep
    // counting through a test.
    std::vector<std::string> sent;
    std::vector<std::function<void(int32_t, std::optional<FilterData>)>> answers;
};

// A newer check supersedes the one before it, whose late verdict is then dropped without calling
// either callback. In each answer the first argument tells whether the request succeeded, and the
// status inside FilterData is the verdict.
TEST_F(FilterChecks, AVerdictReachesOnlyTheCheckOfTheTextThatItJudges) {
    std::vector<std::pair<int32_t, std::string>> first, second;
    CheckFilterCharacter("bad words", Into(first), false, FilterType::NickName);
    CheckFilterCharacter("fine", Into(second), false, FilterType::NickName);
    ASSERT_EQ(answers.size(), 2u);
    // The first text's answer comes first, and is dropped: the second text is still unjudged.
    answers[0](1, FilterData{1, "blocked", {"bad", "words"}, "*** *****"});
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    // Any status but 1 gives back the text that was sent, not the service's version of it.
    answers[1](1, FilterData{0, "pass", {}, "f***"});
    EXPECT_THAT(second, ::testing::ElementsAre(std::pair(0, std::string("fine"))));
    EXPECT_TRUE(first.empty());

    // A verdict with labels gives them joined; a failed answer calls nothing.
    std::vector<std::pair<int32_t, std::string>> third;
    CheckFilterCharacter("x", Into(third), false, FilterType::MapName);
    answers[2](0, std::nullopt);
    EXPECT_TRUE(third.empty());
    CheckFilterCharacter("y", Into(third), false, FilterType::MapName);
    answers[3](1, FilterData{1, "", {"A", "B"}, ""});
    CheckFilterCharacter("z", Into(third), false, FilterType::MapName);
    // Empty labels are joined like the others: "", "B" and "" become ",B,".
    answers[4](1, FilterData{1, "", {"", "B", ""}, ""});
    EXPECT_THAT(third, ::testing::ElementsAre(std::pair(1, std::string("A,B")), std::pair(1, std::string(",B,"))));
}

// Status -1 marks a text that was handed back without being judged. An empty text takes this path
// whichever way the flag is set, and a text of any kind does once m_EditorEnv holds a value.
TEST_F(FilterChecks, UncheckedTextsAreToldAtOnce) {
    std::vector<std::pair<int32_t, std::string>> heard;
    test::ConsoleCapture log;
    // Logging is a process-wide switch, turned on for this one call and off again. The empty
    // content leaves nothing between "content: " and the next label.
    LogService::EnableLog = true;
    CheckFilterCharacter("", Into(heard), false, FilterType::NickName);
    LogService::EnableLog = false;
    EXPECT_THAT(log.Text(), ::testing::HasSubstr("editorEnv: False content: isCheckNullStr: False type: NickName"));
    CheckFilterCharacter("", Into(heard), true, FilterType::NickName);
    m_EditorEnv() = "";
    CheckFilterCharacter("text", Into(heard), false, FilterType::NickName);
    EXPECT_TRUE(sent.empty());
    EXPECT_THAT(heard, ::testing::ElementsAre(std::pair(-1, std::string()), std::pair(-1, std::string()),
                                              std::pair(-1, std::string("text"))));
}

TEST_F(FilterChecks, LuaPicksTheFormByItsArgumentsAndGetsOutValuesAsSecondResults) {
    lua::State lua(lua::StateType::Application);
    lua::Binder binder(lua);
    BindUiKit(binder);
    // Lua has one function per name, so the arguments choose the overload: a second argument of
    // nil or a string asks for the word as a second result, a boolean asks for the plain code. The
    // local tostring returns numbers and strings as they are, since the concatenation accepts
    // both.
    lua.Run(R"(
        local R = NameRuleUtils
        local function tostring(v)
            if v == nil then return 'nil' elseif v == true then return 'true' elseif v == false then return 'false' end
            return v
        end
        local function both(a, b) return tostring(a) .. ',' .. tostring(b) end
        function probe()
            return tostring(R.CheckName('a.b')) .. ' ' .. both(R.CheckName('我官方客服', nil)) .. ' ' ..
                both(R.CheckName('a.b', nil, true)) .. ' ' .. tostring(R.CheckResDesStr('官方客服', false)) .. ' ' ..
                both(R.CheckResDesStr('官方客服', '')) .. ' ' ..
                tostring(R.regExpServer3:IsMatch('a!')) .. tostring(R.regExpServer3:IsMatch('a.')) .. ' ' ..
                tostring(R.EditorEnv)
        end
        function check()
            R.CheckFilterCharacter('abc', function(status, text) heard = status .. text end, false, 5)
        end
    )",
            "=test");
    EXPECT_EQ(lua::Ref::Global(lua, "probe").Call<std::string>(),
              "110233 110398,官方客服 0,nil 110250 110398,官方客服 truefalse false");
    lua::Ref::Global(lua, "check").Call();
    ASSERT_EQ(answers.size(), 1u);
    // The answer carries an empty text, yet Lua hears "0abc": an accepted text is given back as it
    // was sent.
    answers[0](1, FilterData{0, "", {}, ""});
    lua.Run("function heardText() return heard end", "=test");
    EXPECT_EQ(lua::Ref::Global(lua, "heardText").Call<std::string>(), "0abc");
}

class TypedTexts : public ui::UiEventTest {};

// The two refused characters differ in size: the emoji takes two UTF-16 units, the scissors U+2702
// just one.
TEST_F(TypedTexts, EmojiAndDingbatsAreNotTypedUntilThePatternsAreCleared) {
    Node& node = Place("Field", {50, 100}, {300, 40}).GetNode();
    node.AddComponent<ui::Image>();
    auto& field = node.AddComponent<ui::InputField>();
    field.SetTextComponent(&Place("Text", {0, 0}, {300, 40}, &node).GetNode().AddComponent<ui::Text>());
    auto& guard = node.AddComponent<UIInputField>();
    // The field spans x 50 to 350 and y 100 to 140, so this click lands in it and gives it the
    // focus that typed text needs.
    Click({100, 120});
    for (const char* typed : {"a", "😀", "✂", "b"}) {
        input::inject::Text(typed);
        test::StepFrames(1);
    }
    EXPECT_EQ(field.GetText(), "ab");
    guard.ClearPatterns("");
    for (const char* typed : {"😀", "✂"}) {
        input::inject::Text(typed);
        test::StepFrames(1);
    }
    // Clearing the patterns affects later typing alone; the characters refused earlier do not
    // reappear.
    EXPECT_EQ(field.GetText(), "ab😀✂");
}

class TextFilterService : public test::EngineTest {};

TEST_F(TextFilterService, TheStandInBackendJudgesTextsOverHttp) {
    m_EditorEnv().reset();
    backend::Backend backend;
    // No request function is installed here, so the address has to point at the local backend
    // before the first check is made.
    AppConst().WebUrl = backend.Url();
    std::vector<std::pair<int32_t, std::string>> heard;
    const auto listen = [&](int32_t status, const std::string& text) { heard.emplace_back(status, text); };
    CheckFilterCharacter("a blocked word", listen, false, FilterType::GameComment);
    ASSERT_TRUE(test::StepUntil([&] { return !heard.empty(); }));
    // Sent after the first verdict has arrived, because a newer check would cause the older answer
    // to be dropped and the wait would never end.
    CheckFilterCharacter("a kind word", listen, false, FilterType::GameComment);
    ASSERT_TRUE(test::StepUntil([&] { return heard.size() == 2; }));
    EXPECT_THAT(heard,
                ::testing::ElementsAre(std::pair(1, std::string("blocked")), std::pair(0, std::string("a kind word"))));
}

}  // namespace
}  // namespace qv
