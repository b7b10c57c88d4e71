#include "backend/team_service.h"

#include <gmock/gmock.h>

#include "support/engine_test.h"
#include "tools/backend/team_routes.h"

namespace qv::backend {
namespace {

using namespace proto;
using testing::ElementsAre;

constexpr int32_t kOk = static_cast<int32_t>(RESP::EC_OK);

class TeamServiceTest : public test::EngineTest {
protected:
    TeamServiceTest() {
        for (const char* account : {"ann", "bob", "carol", "mallory"}) {
            tokens[account] = backend.accounts.SignUp(account, "secret").value_or("");
        }
        team = MakeTeam(backend, "ann", tokens["ann"]);
    }

    template <class Answer, class Asked>
    int32_t Code(const std::string& route, Asked asked, const std::string& account, const std::string& token) {
        return AskTeam<Answer>(backend, route, std::move(asked), account, token).code;
    }

    Backend backend{{.passwordCost = {1, 8192}}};
    std::map<std::string, std::string> tokens;
    int64_t team = 0;
};

TEST_F(TeamServiceTest, OnlyTheSignedInMakerAddsAndRemovesMembers) {
    ASSERT_NE(team, 0);
    EXPECT_NE(MakeTeam(backend, "bob", tokens["bob"]), team) << "each team is a number of its own";
    EXPECT_EQ(MakeTeam(backend, "bob", ""), 0) << "a digest proves nothing";
    EXPECT_EQ(MakeTeam(backend, "bob", tokens["ann"]), 0) << "another's token";

    const struct {
        const char* what;
        std::string caller, token, invited;
        int64_t team;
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
    for (const auto& [what, caller, token, invited, into, code] : invitations) {
        EXPECT_EQ(Code<Team_Resp_MemberInvite>("team/member/invite",
                                               Team_Req_MemberInvite{.inviteUserAccount = invited, .mapId = into},
                                               caller, token),
                  static_cast<int32_t>(code))
            << what;
    }
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "carol"));
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "bob", "carol"));

    const auto remove = [&](const std::string& caller, const std::string& removed) {
        return Code<Team_Resp_MemberRemove>("team/member/remove",
                                            Team_Req_MemberRemove{.mapId = team, .removeUserAccount = removed}, caller,
                                            tokens[caller]);
    };
    EXPECT_NE(remove("bob", "carol"), kOk) << "only the maker removes";
    EXPECT_NE(remove("ann", "ann"), kOk) << "the maker ends the team instead";
    EXPECT_EQ(remove("ann", "carol"), kOk);
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "bob"));
}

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
    EXPECT_EQ(seen.data->count, 3);
    ASSERT_EQ(seen.data->list.size(), 3u);
    EXPECT_EQ(seen.data->list[0].account, "ann") << "the maker first";
    EXPECT_NE(seen.data->list[0].privilege, seen.data->list[1].privilege);
    EXPECT_NE(list("mallory").code, kOk) << "a stranger learns nobody";

    const auto leave = [&](const std::string& route, const std::string& caller) {
        return Code<Team_Resp_ItemDelete>(route, Team_Req_ItemDelete{.mapId = team}, caller, tokens[caller]);
    };
    EXPECT_NE(leave("team/item/delete", "bob"), kOk) << "only the maker ends it";
    EXPECT_EQ(leave("team/member/quit", "bob"), kOk);
    EXPECT_THAT(backend.teams.Members(team), ElementsAre("ann", "carol"));
    EXPECT_NE(leave("team/member/quit", "bob"), kOk) << "no longer a member";
    EXPECT_EQ(leave("team/item/delete", "ann"), kOk);
    EXPECT_THAT(backend.teams.Members(team), testing::IsEmpty());
    EXPECT_FALSE(backend.teams.Admits("carol", team));

    // The maker's leaving ends the team, which would otherwise have nobody who may add to it or end it.
    team = MakeTeam(backend, "ann", tokens["ann"]);
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    EXPECT_EQ(leave("team/member/quit", "ann"), kOk);
    EXPECT_THAT(backend.teams.Members(team), testing::IsEmpty());
    EXPECT_FALSE(backend.teams.Admits("bob", team));
}

TEST_F(TeamServiceTest, ARestartOnTheSameFileKeepsEveryTeamItsMembersAndItsMaker) {
    const std::filesystem::path file = dataFolder / "accounts.sqlite";
    const Options options{.accountsFile = file, .passwordCost = {1, 8192}};
    int64_t kept = 0, ended = 0;
    {
        Backend run(options);
        const std::string ann = run.accounts.SignUp("ann", "secret").value_or("");
        for (const char* account : {"bob", "carol"}) ASSERT_TRUE(run.accounts.SignUp(account, "secret"));
        kept = MakeTeam(run, "ann", ann);
        ended = MakeTeam(run, "ann", ann);
        ASSERT_TRUE(Invite(run, kept, "ann", ann, "carol"));
        ASSERT_TRUE(Invite(run, kept, "ann", ann, "bob"));
        ASSERT_TRUE(Invite(run, ended, "ann", ann, "bob"));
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
    EXPECT_GT(next, ended);
    Backend third(options);
    EXPECT_THAT(third.teams.Members(kept), ElementsAre("ann", "bob")) << "each change is kept as it is made";
    EXPECT_THAT(third.teams.Members(next), ElementsAre("bob"));
}

}  // namespace
}  // namespace qv::backend
