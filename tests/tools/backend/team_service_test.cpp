/*
 * Runs a real backend, posts records to its teamwork routes through AskTeam, and checks both the
 * answers and what `backend.teams` holds afterwards. The fixture signs up four accounts and lets
 * ann make `team`; the tests then act as maker, member or stranger by choosing an account and a
 * token. Steps within a test build on one another, since they change the same backend. Refusals
 * are mostly checked as anything but kOk, while the invitation table pins the exact codes. The
 * restart test runs backends of its own on one accounts file.
 */
#include "backend/team_service.h"

#include <gmock/gmock.h>

#include "net/protocol/records/team_version.h"
#include "support/engine_test.h"
#include "tools/backend/team_routes.h"

namespace qv::backend {
namespace {

using namespace proto;
using testing::ElementsAre;

constexpr int32_t kOk = static_cast<int32_t>(RESP::EC_OK);

// GoogleTest makes a new fixture for each test, so a team changed or ended in one test is whole
// again in the next. In every test ann is the maker of `team` and its sole member at the start.
class TeamServiceTest : public test::EngineTest {
protected:
    TeamServiceTest() {
        // A sign-up that fails leaves an empty token, and AskTeam sends no Authorization header
        // for an empty one, so the failure shows later as refused requests.
        for (const char* account : {"ann", "bob", "carol", "mallory"}) {
            tokens[account] = backend.accounts.SignUp(account, "secret").value_or("");
        }
        team = MakeTeam(backend, "ann", tokens["ann"]);
    }

    // `Answer` cannot be deduced and has to be named by the caller, while `Asked` follows from the
    // record passed. For routes whose data matters, the tests call AskTeam itself, as this keeps
    // nothing but the code.
    template <class Answer, class Asked>
    int32_t Code(const std::string& route, Asked asked, const std::string& account, const std::string& token) {
        return AskTeam<Answer>(backend, route, std::move(asked), account, token).code;
    }

    Backend backend{{.passwordCost = {1, 8192}}};
    // Looked up with operator[], so an account that was never signed up yields an empty token,
    // which means a request without a header.
    std::map<std::string, std::string> tokens;
    // Stays 0 when ann's team could not be made, as MakeTeam answers 0 for a refusal and for an
    // answer without data.
    int64_t team = 0;
};

// Covers who may change a team's members: the caller has to show a token of the very account that
// the record names, and that account has to be the team's maker.
TEST_F(TeamServiceTest, OnlyTheSignedInMakerAddsAndRemovesMembers) {
    ASSERT_NE(team, 0);
    EXPECT_NE(MakeTeam(backend, "bob", tokens["bob"]), team) << "each team is a number of its own";
    // AskTeam fills in `md5` even here, so the record is complete and what it lacks is the token.
    EXPECT_EQ(MakeTeam(backend, "bob", ""), 0) << "a digest proves nothing";
    EXPECT_EQ(MakeTeam(backend, "bob", tokens["ann"]), 0) << "another's token";

    // The rows run in order against the same backend. "twice" needs the row before it to have
    // added bob, and the last row needs bob to be a member already. The refused rows leave mallory
    // out, which the list of members after the loop confirms.
    const struct {
        const char* what;
        std::string caller, token, invited;
        int64_t team;
        // A bad token and a caller who is not the maker get the same code. An unknown invited
        // account and one that is already a member have codes of their own.
        RESP code;
    } invitations[] = {
        {"no token", "ann", "", "mallory", team, RESP::EC_ERROR_TOKEN},
        {"another's token", "mallory", tokens["ann"], "mallory", team, RESP::EC_ERROR_TOKEN},
        {"the maker's name with another's token", "ann", tokens["mallory"], "mallory", team, RESP::EC_ERROR_TOKEN},
        {"a stranger inviting herself", "mallory", tokens["mallory"], "mallory", team, RESP::EC_ERROR_TOKEN},
        {"an unknown account", "ann", tokens["ann"], "nobody", team, RESP::EC_ERROR_ACCOUNT},
        {"a team that is not hers", "ann", tokens["ann"], "mallory", team + 1, RESP::EC_ERROR_TOKEN},
        {"the maker", "ann", tokens["ann"], "bob", team, RESP::EC_OK},
        {"twice", "ann", tokens["ann"], "bob", team, RESP::EC_ALREADY_ADD_PLAYER},
        {"a member, who is not the maker", "bob", tokens["bob"], "mallory", team, RESP::EC_ERROR_TOKEN},
    };
    // `into` is the row's own team, which is not always the fixture's: one row asks for team + 1,
    // and ann has made no team but `team`.
    for (const auto& [what, caller, token, invited, into, code] : invitations) {
        EXPECT_EQ(Code<Team_Resp_MemberInvite>("team/member/invite",
                                               Team_Req_MemberInvite{.inviteUserAccount = invited, .mapId = into},
                                               caller, token),
                  static_cast<int32_t>(code))
            << what;
    }
    // Carol comes after bob, and the list keeps that order behind the maker.
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "carol"));
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "bob", "carol"));

    // Shows the caller's own valid token, so a refusal here is about the role or about who is
    // removed, not about signing in.
    const auto remove = [&](const std::string& caller, const std::string& removed) {
        return Code<Team_Resp_MemberRemove>("team/member/remove",
                                            Team_Req_MemberRemove{.mapId = team, .removeUserAccount = removed}, caller,
                                            tokens[caller]);
    };
    EXPECT_NE(remove("bob", "carol"), kOk) << "only the maker removes";
    EXPECT_NE(remove("ann", "ann"), kOk) << "the maker ends the team instead";
    EXPECT_EQ(remove("ann", "carol"), kOk);
    // Neither refused removal changed anything: bob and ann are still there, and carol alone has
    // gone.
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "bob"));
}

// Follows one team from its list of members to its end, then a second one that ends because its
// maker quits.
TEST_F(TeamServiceTest, MembersSeeTheListAndLeaveAndTheMakerEndsTheTeam) {
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "carol"));
    const auto list = [&](const std::string& caller) {
        return AskTeam<Team_Resp_MemberList>(backend, "team/member/list", Team_Req_MemberList{.mapId = team}, caller,
                                             tokens[caller]);
    };
    const Team_Resp_MemberList seen = list("bob");
    ASSERT_EQ(seen.code, kOk);
    ASSERT_TRUE(seen.data);
    // The maker counts as a member: ann, bob and carol make 3.
    EXPECT_EQ(seen.data->count, 3);
    ASSERT_EQ(seen.data->list.size(), 3u);
    EXPECT_EQ(seen.data->list[0].account, "ann") << "the maker first";
    // The test relies on the two privileges being different, not on their values.
    EXPECT_NE(seen.data->list[0].privilege, seen.data->list[1].privilege);
    EXPECT_NE(list("mallory").code, kOk) << "a stranger learns nobody";

    // Quitting and ending take the same request record and give the same answer record, so the
    // route alone decides which is done.
    const auto leave = [&](const std::string& route, const std::string& caller) {
        return Code<Team_Resp_ItemDelete>(route, Team_Req_ItemDelete{.mapId = team}, caller, tokens[caller]);
    };
    EXPECT_NE(leave("team/item/delete", "bob"), kOk) << "only the maker ends it";
    EXPECT_EQ(leave("team/member/quit", "bob"), kOk);
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "carol"));
    // Quitting is not repeatable: the second request is refused instead of being answered as
    // already done.
    EXPECT_NE(leave("team/member/quit", "bob"), kOk) << "no longer a member";
    EXPECT_EQ(leave("team/item/delete", "ann"), kOk);
    EXPECT_THAT(backend.teams.Members(team), testing::IsEmpty());
    // Carol never quit; she loses admission because the team itself is gone.
    EXPECT_FALSE(backend.teams.Admits("carol", team));

    // The maker's leaving ends the team, which would otherwise have nobody who may add to it or end it.
    team = MakeTeam(backend, "ann", tokens["ann"]);
    // `leave` reads the fixture's `team` at each call, so from here on it names this new team and
    // not the one ended above.
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    EXPECT_EQ(leave("team/member/quit", "ann"), kOk);
    EXPECT_THAT(backend.teams.Members(team), testing::IsEmpty());
    EXPECT_FALSE(backend.teams.Admits("bob", team));
}

// Ann and bob share `team`, carol has a team of her own and mallory has none. Carol is thus both a
// stranger to `team` and the maker of `other`.
TEST_F(TeamServiceTest, MembersAloneSeeAndDescribeTheirItems) {
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    const int64_t other = MakeTeam(backend, "carol", tokens["carol"]);
    // Sets the number itself, so callers fill in just the fields they mean to change; the others
    // stay empty or unset.
    const auto update = [&](const std::string& caller, Team_Req_ItemUpdate asked) {
        asked.mapId = team;
        return AskTeam<Team_Resp_ItemUpdate>(backend, "team/item/update", std::move(asked), caller, tokens[caller]);
    };
    const Team_Resp_ItemUpdate updated =
        update("bob", {.mapName = "Harbour", .mapProfile = "docks", .state = MapStatus::Open, .mapTags = {3, 4}});
    ASSERT_EQ(updated.code, kOk) << "a member describes the item it edits";
    ASSERT_TRUE(updated.data);
    EXPECT_EQ(updated.data->mapGuid, team);
    // Bob sent the update, yet the item keeps ann, who made the team, as its creator.
    EXPECT_EQ(updated.data->mapCreateAccountId, "ann");
    // What a later update leaves empty or unset stays.
    ASSERT_EQ(update("ann", {.mapProfile = "the old docks", .deviceType = DeviceType::All}).code, kOk);
    EXPECT_NE(update("mallory", {.mapName = "Mine"}).code, kOk);

    // The item is now the sum of both updates: bob's state and tags {3, 4} are still there, ann's
    // profile has replaced "docks", and the device type comes from ann alone.
    const auto got =
        AskTeam<Team_Resp_ItemGet>(backend, "team/item/get", Team_Req_ItemGet{.mapId = team}, "bob", tokens["bob"]);
    ASSERT_EQ(got.code, kOk);
    ASSERT_TRUE(got.data);
    EXPECT_EQ(got.data->mapProfile, "the old docks");
    EXPECT_EQ(got.data->deviceType, DeviceType::All);
    EXPECT_THAT(got.data->mapLabel, ElementsAre(3, 4));
    EXPECT_EQ(got.data->state, MapStatus::Open);
    EXPECT_NE(AskTeam<Team_Resp_ItemGet>(backend, "team/item/get", Team_Req_ItemGet{.mapId = team}, "mallory",
                                         tokens["mallory"])
                  .code,
              kOk);
    ASSERT_EQ(update("bob", {.state = MapStatus::Close}).code, kOk);

    // The state of the item; a stranger is told nothing, and an item that nobody set is in no state.
    const auto state = [&](const std::string& caller, int64_t of) {
        return AskTeam<Team_Resp_ItemStatus>(backend, "team/item/state", Team_Req_ItemStatus{.mapId = of}, caller,
                                             tokens[caller]);
    };
    EXPECT_EQ(state("bob", team).status, MapStatus::Close);
    EXPECT_EQ(state("bob", team).mapId, team);
    EXPECT_NE(state("bob", other).code, kOk);
    EXPECT_EQ(state("carol", other).status, MapStatus::ErrorStatus);

    const auto list = [&](const std::string& caller, std::string name = {}) {
        return AskTeam<Team_Resp_ItemList>(backend, "team/item/list", Team_Req_ItemList{.teamName = std::move(name)},
                                           caller, tokens[caller]);
    };
    const Team_Resp_ItemList bobs = list("bob");
    ASSERT_EQ(bobs.code, kOk);
    ASSERT_TRUE(bobs.data);
    EXPECT_EQ(bobs.data->count, 1);
    ASSERT_EQ(bobs.data->list.size(), 1u) << "not carol's team";
    EXPECT_EQ(bobs.data->list[0].mapName, "Harbour");
    // Gives -1 for an answer without data, so that a refused request cannot pass for an empty
    // list, whose count is 0.
    const auto count = [](const Team_Resp_ItemList& listed) { return listed.data ? listed.data->count : -1; };
    EXPECT_EQ(count(list("bob", "arbo")), 1) << "a part of the name finds it";
    // A name that matches nothing is still answered with data, holding no items.
    EXPECT_EQ(count(list("bob", "Castle")), 0);
    EXPECT_EQ(count(list("carol")), 1);
    // The request names no team, so membership cannot be the reason for the refusal; the absent
    // token is.
    EXPECT_NE(AskTeam<Team_Resp_ItemList>(backend, "team/item/list", Team_Req_ItemList{}, "bob", "").code, kOk);

    const auto privilege = [&](const std::string& caller) {
        return AskTeam<Team_Resp_MemberPrivilege>(backend, "team/member/privilege",
                                                  Team_Req_MemberPrivilege{.mapId = team}, caller, tokens[caller]);
    };
    EXPECT_EQ(privilege("ann").code, kOk);
    EXPECT_NE(privilege("ann").privilege, privilege("bob").privilege) << "the maker's is not a member's";
    EXPECT_NE(privilege("carol").code, kOk);
}

// Saves fall into two lists, those of type 0 and those of type kAutoSave, and the limit is tested
// on the second. The order of the saves matters, because the last one accepted becomes the version
// that is opened.
TEST_F(TeamServiceTest, SavedVersionsAreKeptListedAndOpenedWithTheMakersInterval) {
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    const auto save = [&](const std::string& caller, int32_t number, int32_t type) {
        return Code<Team_Resp_UpdateVerNum>("team/item/updateVerNum",
                                            Team_Req_UpdateVerNum{.mapId = team, .verNum = number, .saveType = type},
                                            caller, tokens[caller]);
    };
    const auto open = [&](const std::string& caller) {
        return AskTeam<Team_Resp_ItemOpen>(backend, "team/item/open", Team_Req_ItemOpen{.mapId = team}, caller,
                                           tokens[caller]);
    };
    const Team_Resp_ItemOpen fresh = open("bob");
    ASSERT_EQ(fresh.code, kOk);
    ASSERT_TRUE(fresh.data);
    // 0 stands for a team with no saved version, which is why saving a version 0 is refused
    // further down.
    EXPECT_EQ(fresh.data->verNum, 0);
    EXPECT_EQ(fresh.data->verInterval, TeamService::kDefaultVerInterval);
    EXPECT_EQ(fresh.data->roomExist, 0) << "nobody edits it";
    EXPECT_NE(open("mallory").code, kOk);

    ASSERT_EQ(save("ann", 1, 0), kOk);
    // Two saves more than are kept: numbers 1 and 2 drop out and 3 becomes the oldest. Ann's
    // version 1 of type 0 is in the other list and stays.
    for (int32_t number = 1; number <= TeamService::kAutoSaveMaxCount + 2; ++number) {
        ASSERT_EQ(save("bob", number, TeamService::kAutoSave), kOk);
    }
    // Makes version 2 of type 0 the one opened, although the autosaves before it reached higher
    // numbers.
    ASSERT_EQ(save("bob", 2, 0), kOk);
    // Had this refused save or the next been recorded, the list below would hold more than two
    // saves.
    EXPECT_NE(save("mallory", 3, 0), kOk);
    EXPECT_NE(save("bob", 0, 0), kOk) << "no version 0";

    const auto versions = [&](const std::string& caller) {
        return AskTeam<Team_Resp_VerList>(backend, "team/ver/list", Team_Req_VerList{.mapId = team}, caller,
                                          tokens[caller]);
    };
    const Team_Resp_VerList listed = versions("ann");
    ASSERT_EQ(listed.code, kOk);
    ASSERT_TRUE(listed.data);
    const std::vector<Team_Resp_VerInfo>& saves = listed.data->verList;
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].versionNumber, 2) << "newest first";
    EXPECT_EQ(saves[0].uploaderAccount, "bob");
    EXPECT_EQ(saves[0].curOpen, 1) << "the last one named is the one opened";
    EXPECT_EQ(saves[1].uploaderAccount, "ann");
    EXPECT_EQ(saves[1].curOpen, 0);
    const std::vector<Team_Resp_VerInfo>& autoSaves = listed.data->autoSaveList;
    ASSERT_EQ(static_cast<int64_t>(autoSaves.size()), TeamService::kAutoSaveMaxCount) << "the oldest went";
    EXPECT_EQ(autoSaves.front().versionNumber, TeamService::kAutoSaveMaxCount + 2);
    EXPECT_EQ(autoSaves.back().versionNumber, 3);
    EXPECT_EQ(listed.data->autoSaveMaxCount, TeamService::kAutoSaveMaxCount);
    EXPECT_NE(versions("mallory").code, kOk);

    const auto interval = [&](const std::string& caller, int32_t minutes) {
        return AskTeam<Team_Resp_UptimeAutoSave>(backend, "team/ver/uptime",
                                                 Team_Req_UptimeAutoSave{.mapId = team, .interval = minutes}, caller,
                                                 tokens[caller]);
    };
    EXPECT_NE(interval("bob", 3).code, kOk) << "the maker's setting";
    // The maker's own request is refused here, so an interval of 0 is out of range for anyone.
    EXPECT_NE(interval("ann", 0).code, kOk);
    const Team_Resp_UptimeAutoSave set = interval("ann", 3);
    ASSERT_EQ(set.code, kOk);
    EXPECT_EQ(set.mapId, team);
    EXPECT_EQ(set.interval, 3);
    // Bob may not set the interval, but he reads the value that ann set.
    const Team_Resp_VerList relisted = versions("bob");
    ASSERT_TRUE(relisted.data);
    EXPECT_EQ(relisted.data->verInterval, 3);

    // The service learns through this callback whether a team has a room. Before it was set,
    // `roomExist` was 0 for the same team.
    backend.teams.OnRoomAsked([&](int64_t asked) { return asked == team; });
    const Team_Resp_ItemOpen opened = open("bob");
    ASSERT_TRUE(opened.data);
    // Still bob's last accepted save, number 2 of type 0; mallory's refused number 3 left no
    // trace.
    EXPECT_EQ(opened.data->verNum, 2);
    EXPECT_EQ(opened.data->saveType, 0);
    EXPECT_EQ(opened.data->verInterval, 3);
    EXPECT_EQ(opened.data->roomExist, 1);
}

// Uses three backends of its own on one file. The fixture's backend is given no accounts file and
// takes no part, so signing up "ann" again does not clash with the account there.
TEST_F(TeamServiceTest, ARestartOnTheSameFileKeepsEveryTeamItsMembersAndItsMaker) {
    const std::filesystem::path file = dataFolder / "accounts.sqlite";
    const Options options{.accountsFile = file, .passwordCost = {1, 8192}};
    int64_t kept = 0, ended = 0;
    {
        // `run` is destroyed at the end of this block, so `again` starts on the file after the
        // first backend has gone.
        Backend run(options);
        const std::string ann = run.accounts.SignUp("ann", "secret").value_or("");
        for (const char* account : {"bob", "carol"}) ASSERT_TRUE(run.accounts.SignUp(account, "secret"));
        kept = MakeTeam(run, "ann", ann);
        // Made after `kept`, then ended, so that its number can be compared with that of a team
        // made after the restart.
        ended = MakeTeam(run, "ann", ann);
        // Carol is invited before bob although bob signed up first and precedes her in the
        // alphabet. The order ann, carol, bob after the restart can therefore come only from the
        // order of joining.
        ASSERT_TRUE(Invite(run, kept, "ann", ann, "carol"));
        ASSERT_TRUE(Invite(run, kept, "ann", ann, "bob"));
        ASSERT_TRUE(Invite(run, ended, "ann", ann, "bob"));
        ASSERT_EQ(AskTeam<Team_Resp_ItemUpdate>(run, "team/item/update",
                                                Team_Req_ItemUpdate{.mapId = kept, .mapName = "Harbour"}, "ann", ann)
                      .code,
                  kOk);
        ASSERT_EQ(
            AskTeam<Team_Resp_ItemDelete>(run, "team/item/delete", Team_Req_ItemDelete{.mapId = ended}, "ann", ann)
                .code,
            kOk);
    }
    Backend again(options);
    EXPECT_THAT(again.teams.Members(kept), ElementsAre("ann", "carol", "bob")) << "the maker first, then as they came";
    EXPECT_TRUE(again.teams.Admits("bob", kept));
    EXPECT_FALSE(again.teams.Admits("bob", ended)) << "an ended team stays ended";
    EXPECT_THAT(again.teams.Members(ended), testing::IsEmpty());
    // Carol logs in again to get a token from this backend instead of carrying one over.
    const auto item = AskTeam<Team_Resp_ItemGet>(again, "team/item/get", Team_Req_ItemGet{.mapId = kept}, "carol",
                                                 again.accounts.LogIn("carol", "secret").token.value_or(""));
    ASSERT_TRUE(item.data);
    EXPECT_EQ(item.data->mapName, "Harbour") << "and each item";

    // The maker is still the maker, at the routes too, and a new team takes a number that no team had.
    const std::string ann = again.accounts.LogIn("ann", "secret").token.value_or("");
    const std::string bob = again.accounts.LogIn("bob", "secret").token.value_or("");
    EXPECT_FALSE(Invite(again, kept, "bob", bob, "carol")) << "a member is not made the maker";
    EXPECT_EQ(
        AskTeam<Team_Resp_MemberRemove>(again, "team/member/remove",
                                        Team_Req_MemberRemove{.mapId = kept, .removeUserAccount = "carol"}, "ann", ann)
            .code,
        kOk);
    const int64_t next = MakeTeam(again, "bob", bob);
    // A number above `ended` shows that an ended team's number is not given out again.
    EXPECT_GT(next, ended);
    // Opened while `again` is still running, so the changes have to be in the file already and
    // cannot wait for a shutdown.
    Backend third(options);
    EXPECT_THAT(third.teams.Members(kept), ElementsAre("ann", "bob")) << "each change is kept as it is made";
    EXPECT_THAT(third.teams.Members(next), ElementsAre("bob"));
}

}  // namespace
}  // namespace qv::backend
