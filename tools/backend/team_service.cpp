#include "backend/team_service.h"

#include <algorithm>

#include "backend/accounts.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/team.h"

namespace qv::backend {
namespace {

using proto::RESP;

/// The privileges that the member list shows: the maker's and everyone else's.
constexpr int32_t kMakerPrivilege = 1, kMemberPrivilege = 2;

int32_t Code(RESP code) {
    return static_cast<int32_t>(code);
}

/// Answers a posted record with a record, the handler seeing the request too for its bearer token.
template <proto::Record Asked, class Answerer>
void OnTeamRoute(Server& server, std::string route, Answerer answerer) {
    server.On(std::move(route), [answerer](const Request& request) {
        return Reply::Of(answerer(ProtoTool::GetStruct<Asked>(AsBytes(request.body)), request));
    });
}

}  // namespace

TeamService::TeamService(Server& server, const Accounts& accounts, const std::filesystem::path& file)
    : accounts_(accounts), db_(file) {
    // AUTOINCREMENT keeps the number of an ended team from being given to another, whose editors it would let in.
    db_.InTransaction([&] {
        db_.Run("CREATE TABLE IF NOT EXISTS teams (id INTEGER PRIMARY KEY AUTOINCREMENT, maker TEXT NOT NULL)");
        db_.Run(
            "CREATE TABLE IF NOT EXISTS team_members (team INTEGER NOT NULL REFERENCES teams (id) ON DELETE CASCADE, "
            "account TEXT NOT NULL, UNIQUE (team, account))");
    });
    using namespace proto;
    OnTeamRoute<Team_Req_ItemCreate>(server, "team/item/create", [this](const auto& asked, const Request& request) {
        const std::string account = asked.account.value_or("");
        if (account.empty() || request.bearer.empty() || !accounts_.SignIn(account, request.bearer)) {
            return Team_Resp_ItemCreate{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not signed in"};
        }
        const int64_t team = Create(account);
        return Team_Resp_ItemCreate{
            .code = Code(RESP::EC_OK),
            .data = Team_CreateItemInfo{.teamItemId = team, .mapInfo = MapAllInfo{.mapGuid = team}}};
    });
    OnTeamRoute<Team_Req_MemberInvite>(server, "team/member/invite", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker || !*maker)
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        const std::string invited = asked.inviteUserAccount.value_or("");
        if (!accounts_.Find(invited)) {
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ERROR_ACCOUNT), .message = "no such account"};
        }
        if (Admits(invited, asked.mapId)) {
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ALREADY_ADD_PLAYER), .message = "already in the team"};
        }
        // The team may have ended since its maker was checked.
        if (!Add(asked.mapId, invited)) {
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        }
        return Team_Resp_MemberInvite{.code = Code(RESP::EC_OK)};
    });
    OnTeamRoute<Team_Req_MemberRemove>(server, "team/member/remove", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        const std::string removed = asked.removeUserAccount.value_or("");
        if (!maker || !*maker)
            return Team_Resp_MemberRemove{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        // The maker ends the team with "team/item/delete" rather than leave it without one.
        if (removed == asked.account || !Admits(removed, asked.mapId)) {
            return Team_Resp_MemberRemove{.code = Code(RESP::EC_ERROR_ACCOUNT), .message = "not a member"};
        }
        Remove(asked.mapId, {removed});
        return Team_Resp_MemberRemove{.code = Code(RESP::EC_OK)};
    });
    OnTeamRoute<Team_Req_ItemDelete>(server, "team/item/delete", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker || !*maker) return Team_Resp_ItemDelete{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        Remove(asked.mapId, {});
        return Team_Resp_ItemDelete{.code = Code(RESP::EC_OK), .mapId = asked.mapId};
    });
    OnTeamRoute<Team_Req_ItemDelete>(server, "team/member/quit", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker) return Team_Resp_ItemDelete{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        // A team without its maker would have nobody who may add to it or end it.
        if (*maker)
            Remove(asked.mapId, {});
        else
            Remove(asked.mapId, {*asked.account});
        return Team_Resp_ItemDelete{.code = Code(RESP::EC_OK), .mapId = asked.mapId};
    });
    OnTeamRoute<Team_Req_MemberList>(server, "team/member/list", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker) return Team_Resp_MemberList{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        Team_Resp_MemberListData list{.ownerPrivilege = *maker ? kMakerPrivilege : kMemberPrivilege};
        const std::vector<std::string> members = Members(asked.mapId);
        for (const std::string& member : members) {
            const std::optional<User> user = accounts_.Find(member);
            list.list.push_back({.account = member,
                                 .userName = user ? user->nickName : member,
                                 .privilege = member == members.front() ? kMakerPrivilege : kMemberPrivilege});
        }
        list.count = static_cast<int32_t>(list.list.size());
        return Team_Resp_MemberList{.code = Code(RESP::EC_OK), .data = std::move(list)};
    });
}

int64_t TeamService::Create(const std::string& maker) {
    const std::scoped_lock lock(mutex_);
    int64_t team = 0;
    db_.InTransaction([&] {
        db_.Run("INSERT INTO teams (maker) VALUES (?) RETURNING id", {maker},
                [&](const SqlRow& row) { team = row.Integer(0); });
        db_.Run("INSERT INTO team_members (team, account) VALUES (?, ?)", {team, maker});
    });
    return team;
}

bool TeamService::Add(int64_t team, const std::string& account) {
    const std::scoped_lock lock(mutex_);
    if (!MakerOf(team)) return false;
    db_.InTransaction([&] {
        db_.Run("INSERT OR IGNORE INTO team_members (team, account) VALUES (?, ?)", {team, account});
    });
    return true;
}

bool TeamService::Admits(const std::string& account, int64_t team) const {
    const std::scoped_lock lock(mutex_);
    bool admitted = false;
    db_.Run("SELECT 1 FROM team_members WHERE team = ? AND account = ?", {team, account},
            [&](const SqlRow&) { admitted = true; });
    return admitted;
}

std::vector<std::string> TeamService::Members(int64_t team) const {
    const std::scoped_lock lock(mutex_);
    const std::optional<std::string> maker = MakerOf(team);
    if (!maker) return {};
    std::vector<std::string> members{*maker};
    db_.Run("SELECT account FROM team_members WHERE team = ? AND account <> ? ORDER BY rowid", {team, *maker},
            [&](const SqlRow& row) { members.push_back(row.Text(0)); });
    return members;
}

std::optional<std::string> TeamService::MakerOf(int64_t team) const {
    std::optional<std::string> maker;
    db_.Run("SELECT maker FROM teams WHERE id = ?", {team}, [&](const SqlRow& row) { maker = row.Text(0); });
    return maker;
}

void TeamService::OnLeave(LeaveListener listener) {
    const std::scoped_lock lock(mutex_);
    onLeave_ = std::move(listener);
}

std::optional<bool> TeamService::CallerIn(const std::string& account, const Request& request, int64_t team) const {
    if (account.empty() || request.bearer.empty() || !accounts_.SignIn(account, request.bearer)) return std::nullopt;
    if (!Admits(account, team)) return std::nullopt;
    const std::scoped_lock lock(mutex_);
    return MakerOf(team) == account;
}

void TeamService::Remove(int64_t team, std::vector<std::string> accounts) {
    LeaveListener listener;
    {
        const std::scoped_lock lock(mutex_);
        if (!MakerOf(team)) return;
        db_.InTransaction([&] {
            if (accounts.empty()) {
                db_.Run("SELECT account FROM team_members WHERE team = ? ORDER BY rowid", {team},
                        [&](const SqlRow& row) { accounts.push_back(row.Text(0)); });
                db_.Run("DELETE FROM team_members WHERE team = ?", {team});
                db_.Run("DELETE FROM teams WHERE id = ?", {team});
            } else {
                for (const std::string& account : accounts) {
                    db_.Run("DELETE FROM team_members WHERE team = ? AND account = ?", {team, account});
                }
            }
        });
        listener = onLeave_;
    }
    if (!listener) return;
    for (const std::string& account : accounts) listener(account, team);
}

}  // namespace qv::backend
