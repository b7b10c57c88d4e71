/*
 * Tests the script functions that fetch an account's outfit, a player's expression slots and an
 * emoji routine. The fixture answers their HTTP queries on loopback and notes each one. Scripts
 * report by printing: RunOnServer returns what was printed at once, and Output what came after
 * stepping frames, which is how the tests tell an immediate answer from a deferred one. In the
 * expected texts, tabs part the values of one print and bars part the prints.
 */
#include <gmock/gmock.h>
#include <httplib.h>

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/scene_format/scene_file_hooks.h"
#include "fixtures/avatar/avatar_test.h"
#include "net/protocol/records/outfit.h"
#include "net/protocol/records/outfit_service.h"
#include "net/protocol/records/resource_detail.h"
#include "net/room/player_mgr.h"
#include "online/sync/script_functions/loopback_service.h"
#include "resources/store/local_resources.h"
#include "support/frames.h"

namespace qv {
namespace {

/// The outfit service on loopback: it knows one account, fails for "down", and notes the queries that it gets.
class AppearanceTest : public test::AvatarTest {
protected:
    AppearanceTest() {
        // The hook is global state, so the destructor clears it again.
        SceneFileHooks::Get().loadTemplateBundle = ABReadManager::LoadTemplateBundle;
        service.server.Get("/user/outfitsInfo", [this](const httplib::Request& request, httplib::Response& answer) {
            const std::string account = request.get_param_value("account");
            // Noted before the account is judged, so failed and unknown lookups leave a note as
            // well.
            service.Note(account + " " + request.get_param_value("sign") + " " + request.get_param_value("lang"));
            if (account == "down") {
                answer.status = 503;
                return;
            }
            // The name holds characters that a query must escape. Unescaped, the & would end the
            // value at "amy" and this comparison would fail.
            const bool known = account == "amy&b=1 c";
            proto::SuitItem suit;
            suit.ClothData.Ensure().Cloth.Ensure().Coat =
                proto::PlayResourceInfo{.id = 1, .scendMenu = 110, .uniqueId = "77", .idType2 = 1};
            // An unknown account gets the same suit and nickname and differs only in Result 0, so
            // "none" for it cannot come from missing data. AccMd5 is sent so that the test can see
            // that it is not passed on with the coat's query.
            service.Answer(answer, proto::PlayerOutfitsInfo{.Result = known ? 1u : 0u,
                                                            .Account = account,
                                                            .CurUseSuit = suit,
                                                            .AccMd5 = "amy-key",
                                                            .Nickname = "Amy"});
        });
        // Notes the request and sends no record back. A missing account or key is noted like an
        // empty one.
        service.server.Post("/store/resinforesid", [this](const httplib::Request& request, httplib::Response&) {
            const auto asked = ProtoTool::GetStruct<proto::C2F_Req_ResourceDetailInfoByResId>(
                Bytes(request.body.begin(), request.body.end()));
            service.Note(fmt::format("item {} of {} with the key \"{}\"", asked.resId, asked.account.value_or(""),
                                     asked.md5.value_or("")));
        });
        const std::string address = fmt::format("http://127.0.0.1:{}/", service.Start());
        // Both kinds of query go to the one service, so its notes show their order.
        AppConst().QVAssetUrl = AppConst().QVAssetResDetailUrl = address;
        AppConst().currentLanguage = "en_US";
    }
    ~AppearanceTest() override { SceneFileHooks::Get().loadTemplateBundle = {}; }

    /// What the event "made" brought, once it came.
    std::string Made() {
        // Reading Output empties it, so each piece is added to `heard` or it would be lost. If
        // nothing comes, the expectation fails and the result is empty.
        std::string heard;
        EXPECT_TRUE(test::StepUntil([&] { return !(heard += Output()).empty(); }));
        return heard;
    }

    test::LoopbackService service;
};

TEST_F(AppearanceTest, AnAccountsOutfitBecomesANewAvatarAndAnUnknownAccountNone) {
    // The handler stays registered for all three lookups of this test. It prints the name, then -1
    // for no parent, then whether a child of class 114 was found.
    RunOnServer(R"(
        EventManager.AddEventHandle("made", function(guid)
            if not guid then return print("none") end
            print(ScriptApiHelper.GetQVEntityName(guid, 1), ScriptApiHelper.GetParent(guid, 1),
                  ScriptApiHelper.FindFirstChildOfClassForLua(guid, 114, false, 1) ~= -1)
        end)
        ScriptApiHelper.GetAvatarAppearance("amy&b=1 c", "made", 1))");
    EXPECT_EQ(Made(), "Amy\t-1\ttrue");
    // Its coat is asked for as the looked-up account's, without that account's key.
    ASSERT_TRUE(test::StepUntil([&] { return service.Asked().size() == 2; }));
    // The sign is the MD5 of the unescaped account followed by the suffix. ElementsAre also fixes
    // the order: outfit first, then its coat.
    EXPECT_THAT(service.Asked(),
                testing::ElementsAre("amy&b=1 c " + Md5Hex("amy&b=1 c" + ConfigFiles::OutfitSignSuffix()) + " en_US",
                                     "item 77 of amy&b=1 c with the key \"\""));

    RunOnServer(R"(ScriptApiHelper.GetAvatarAppearance("bob", "made", 1))");
    EXPECT_EQ(Made(), "none");

    // A file server that fails is answered as for an unknown account, so that the map does not wait for good.
    RunOnServer(R"(ScriptApiHelper.GetAvatarAppearance("down", "made", 1))");
    EXPECT_EQ(Made(), "none");
}

TEST_F(AppearanceTest, AnExpressionSlotThatIsEmptyAnswersAtTheEndOfTheFrameAndAMissingOneAtOnce) {
    auto suit = std::make_shared<proto::SuitItem>();
    // Slot 3 exists but carries only a name, which makes it the empty slot of this test.
    suit->HeadPhizData.Ensure().HeadPhiz3.Ensure().name = "wink";
    PlayerMgr::AddPlayer({.Account = "amy", .PlayerUid = 4, .curSuitItem = PlayerSuitItem{.SuitItem = suit}});
    // select("#", ...) counts the arguments, so 0 means that none were passed, where a single nil
    // would give 1.
    RunOnServer(R"(EventManager.AddEventHandle("face", function(...) print("face", select("#", ...)) end))");

    // Slots 0 and 17 do not exist and there is no player 9. All three answers are already in the
    // output of the call itself.
    EXPECT_EQ(RunOnServer(R"(
        ScriptApiHelper.GetPlayerHeadPhizData(4, 0, "face", 1)
        ScriptApiHelper.GetPlayerHeadPhizData(4, 17, "face", 1)
        ScriptApiHelper.GetPlayerHeadPhizData(9, 3, "face", 1))"),
              "face\t0|face\t0|face\t0");
    // The existing slot prints nothing during the call and answers only after the frame below.
    EXPECT_EQ(RunOnServer(R"(ScriptApiHelper.GetPlayerHeadPhizData(4, 3, "face", 1))"), "");
    test::StepFrames();
    EXPECT_EQ(Output(), "face\t0");
}

// The routine waits once before calling back. By hand, the first MoveNext gives true, the second
// calls and gives false, and the third gives false without a call. "again" is printed first
// because Lua evaluates the arguments before the outer print runs.
TEST_F(AppearanceTest, AnEmojiRoutineCallsBackAtTheEndOfTheFrameOnceTheRunnerHasIt) {
    EXPECT_EQ(RunOnServer(R"(
        routine = ScriptApiHelper.GetEmoji(function() print("called") end)
        ScriptApiHelper.StartRoutine(routine)
        print(routine.IsDone))"),
              "false");
    test::StepFrames();
    EXPECT_EQ(Output(), "called");
    // Three more frames show that the callback does not run a second time.
    test::StepFrames(3);
    EXPECT_EQ(Output(), "");

    // Stepped by hand, it waits once and then calls; it cannot start over.
    EXPECT_EQ(RunOnServer(R"(
        local routine = ScriptApiHelper.GetEmoji(function() print("again") end)
        print(routine:MoveNext(), routine:MoveNext(), routine:MoveNext())
        print(pcall(routine.Reset, routine)))"),
              "again|true\tfalse\tfalse|false\tSpecified method is not supported.");
    // A nil callback is accepted at the start, and the frame after it takes the routine past the
    // point where it would call.
    EXPECT_EQ(RunOnServer("ScriptApiHelper.StartRoutine(ScriptApiHelper.GetEmoji(nil))"), "");
    test::StepFrames();
}

}  // namespace
}  // namespace qv
