/*
 * Keeps teams of accounts, the map item that each team edits and the history of its saved versions
 * in an SQLite file, and answers the "team/" routes over them. Each route first proves the caller
 * by account and bearer token, then reads or changes the tables under one mutex. The lower helpers
 * that read or store an item, list versions or look up a maker expect the mutex to be held, while
 * those that create, add, admit, list members, check a caller or remove take it themselves, so a
 * handler calls these before it locks. Because the lock is released between the check and the
 * work, several writers look again whether the team still exists. Callbacks into other parts are
 * copied under the lock and called after it is released.
 */
#include "backend/team_service.h"

#include <algorithm>
#include <chrono>

#include "backend/accounts.h"
#include "net/protocol/records/result_codes.h"
#include "net/protocol/records/team.h"

namespace qv::backend {
namespace {

using proto::RESP;

/// The privileges that the member list shows: the maker's and everyone else's.
constexpr int32_t kMakerPrivilege = 1, kMemberPrivilege = 2;

// The response records carry their result as a plain integer, hence the cast at each answer.
int32_t Code(RESP code) {
    return static_cast<int32_t>(code);
}

// Whole seconds since the Unix epoch. Two saves within one second get the same time, which is why
// the version queries also order by rowid.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// Answers a posted record with a record, the handler seeing the request too for its bearer token.
template <proto::Record Asked, class Answerer>
void OnTeamRoute(Server& server, std::string route, Answerer answerer) {
    // The answerer is copied into the handler, since the route is called long after this function
    // has returned.
    server.On(std::move(route), [answerer](const Request& request) {
        return Reply::Of(answerer(ProtoTool::GetStruct<Asked>(AsBytes(request.body)), request));
    });
}

}  // namespace

// The tables exist before the first route is registered, so no handler can meet a file without
// them. The handlers capture `this`, so the service must stay alive and in place for as long as
// the server may call them.
TeamService::TeamService(Server& server, const Accounts& accounts, const std::filesystem::path& file)
    : accounts_(accounts), db_(file) {
    // AUTOINCREMENT keeps the number of an ended team from being given to another, whose editors it would let in.
    db_.InTransaction([&] {
        // The maker is kept here and also has a row in `team_members`. Membership checks therefore
        // need that table alone, and this one tells whether a team exists and who may manage it.
        db_.Run("CREATE TABLE IF NOT EXISTS teams (id INTEGER PRIMARY KEY AUTOINCREMENT, maker TEXT NOT NULL)");
        // The UNIQUE pair is what lets `Add` ignore a second insert of the same account instead of
        // listing it twice.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS team_members (team INTEGER NOT NULL REFERENCES teams (id) ON DELETE CASCADE, "
            "account TEXT NOT NULL, UNIQUE (team, account))");
        // Tables of their own, so that a file from before them opens as it was.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS team_items (team INTEGER PRIMARY KEY REFERENCES teams (id) ON DELETE CASCADE, "
            "map_info BLOB NOT NULL, ver_num INTEGER NOT NULL, save_type INTEGER NOT NULL, "
            "ver_interval INTEGER NOT NULL)");
        // The kind of save is part of the key, so an auto save and another save may both bear
        // number 5 in one team, while saving the same number and kind again meets the row already
        // there.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS team_versions (team INTEGER NOT NULL REFERENCES teams (id) ON DELETE CASCADE, "
            "ver_num INTEGER NOT NULL, ver_type INTEGER NOT NULL, uploader TEXT NOT NULL, created INTEGER NOT NULL, "
            "file_name TEXT NOT NULL, file_md5 TEXT NOT NULL, UNIQUE (team, ver_num, ver_type))");
    });
    using namespace proto;
    // There is no team to belong to yet, so signing in is the whole check and `CallerIn` is not
    // used.
    OnTeamRoute<Team_Req_ItemCreate>(server, "team/item/create", [this](const auto& asked, const Request& request) {
        const std::string account = asked.account.value_or("");
        if (account.empty() || request.bearer.empty() || !accounts_.SignIn(account, request.bearer)) {
            return Team_Resp_ItemCreate{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not signed in"};
        }
        // `Create` takes the mutex itself and must have returned before the lock below is taken.
        const int64_t team = Create(account);
        const std::scoped_lock lock(mutex_);
        return Team_Resp_ItemCreate{.code = Code(RESP::EC_OK),
                                    .data = Team_CreateItemInfo{.teamItemId = team, .mapInfo = ItemOf(team).mapInfo}};
    });
    OnTeamRoute<Team_Req_MemberInvite>(server, "team/member/invite", [this](const auto& asked, const Request& request) {
        // The result has three states: empty for a caller who is not signed in or not a member,
        // false for a member, true for the maker. Both tests are needed to let the maker alone
        // through.
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker || !*maker)
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        const std::string invited = asked.inviteUserAccount.value_or("");
        if (!accounts_.Find(invited)) {
            return Team_Resp_MemberInvite{.code = Code(RESP::EC_ERROR_ACCOUNT), .message = "no such account"};
        }
        // This gives a repeated invitation its own answer. Two invitations at the same moment may
        // both pass it, and `Add` then still leaves one row.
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
            // A request without `removeUserAccount` ends here too, since it is read as an empty
            // name that has no member row.
            return Team_Resp_MemberRemove{.code = Code(RESP::EC_ERROR_ACCOUNT), .message = "not a member"};
        }
        // The list must not be empty here: `Remove` takes an empty list as the order to end the
        // whole team.
        Remove(asked.mapId, {removed});
        return Team_Resp_MemberRemove{.code = Code(RESP::EC_OK)};
    });
    OnTeamRoute<Team_Req_ItemDelete>(server, "team/item/delete", [this](const auto& asked, const Request& request) {
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker || !*maker) return Team_Resp_ItemDelete{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        // The empty list ends the team and tells the leave listener of every member, the maker
        // included.
        Remove(asked.mapId, {});
        return Team_Resp_ItemDelete{.code = Code(RESP::EC_OK), .mapId = asked.mapId};
    });
    OnTeamRoute<Team_Req_ItemDelete>(server, "team/member/quit", [this](const auto& asked, const Request& request) {
        // A result that is not empty also proves that `asked.account` is set and not blank, which
        // the dereference below relies on.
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
        // `ownerPrivilege` is the caller's own privilege, not the maker's: an ordinary member who
        // asks gets 2 here, though the maker's row in the list shows 1.
        Team_Resp_MemberListData list{.ownerPrivilege = *maker ? kMakerPrivilege : kMemberPrivilege};
        // The maker comes first, which is how the loop knows its row: maker a with members b and c
        // gives privileges 1, 2, 2. If the team ended after the check the list is empty, the loop
        // does not run and `front()` is not reached.
        const std::vector<std::string> members = Members(asked.mapId);
        for (const std::string& member : members) {
            // A member whose account is no longer found stays in the list, under the account name
            // in place of a nickname.
            const std::optional<User> user = accounts_.Find(member);
            list.list.push_back({.account = member,
                                 .userName = user ? user->nickName : member,
                                 .privilege = member == members.front() ? kMakerPrivilege : kMemberPrivilege});
        }
        list.count = static_cast<int32_t>(list.list.size());
        return Team_Resp_MemberList{.code = Code(RESP::EC_OK), .data = std::move(list)};
    });
    OnTeamRoute<Team_Req_MemberPrivilege>(
        server, "team/member/privilege", [this](const auto& asked, const Request& request) {
            const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
            if (!maker) return Team_Resp_MemberPrivilege{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
            return Team_Resp_MemberPrivilege{.code = Code(RESP::EC_OK),
                                             .privilege = *maker ? kMakerPrivilege : kMemberPrivilege};
        });
    OnTeamRoute<Team_Req_ItemList>(server, "team/item/list", [this](const auto& asked, const Request& request) {
        const std::string account = asked.account.value_or("");
        if (account.empty() || request.bearer.empty() || !accounts_.SignIn(account, request.bearer)) {
            return Team_Resp_ItemList{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not signed in"};
        }
        // A `teamName` keeps the items whose map name holds it.
        const std::string& name = asked.teamName;
        Team_Resp_ItemList::Data data;
        const std::scoped_lock lock(mutex_);
        // The team numbers are gathered first, so that the query of `ItemOf` runs after this one
        // has finished and not inside its callback.
        std::vector<int64_t> teams;
        db_.Run("SELECT team FROM team_members WHERE account = ? ORDER BY team", {account},
                [&](const SqlRow& row) { teams.push_back(row.Integer(0)); });
        for (const int64_t team : teams) {
            Item item = ItemOf(team);
            // The match is on any part of the name and minds case: "cast" finds "Newcastle" but
            // "Cast" does not. An empty name keeps every team.
            if (!name.empty() && item.mapInfo.mapName.find(name) == std::string::npos) continue;
            data.list.push_back(std::move(item.mapInfo));
        }
        // The count is taken after the filter: three teams of which one matches give 1.
        data.count = static_cast<int64_t>(data.list.size());
        return Team_Resp_ItemList{.code = Code(RESP::EC_OK), .data = std::move(data)};
    });
    OnTeamRoute<Team_Req_ItemGet>(server, "team/item/get", [this](const auto& asked, const Request& request) {
        // This tests whether there is an answer, not whether it is true, so an ordinary member
        // passes as well as the maker.
        if (!CallerIn(asked.account.value_or(""), request, asked.mapId)) {
            return Team_Resp_ItemGet{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        }
        // Taken after `CallerIn`, which locks the same mutex. If the team ends in between,
        // `ItemOf` yields a blank item that bears just the team's number.
        const std::scoped_lock lock(mutex_);
        return Team_Resp_ItemGet{.code = Code(RESP::EC_OK), .data = ItemOf(asked.mapId).mapInfo};
    });
    OnTeamRoute<Team_Req_ItemStatus>(server, "team/item/state", [this](const auto& asked, const Request& request) {
        if (!CallerIn(asked.account.value_or(""), request, asked.mapId)) {
            return Team_Resp_ItemStatus{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        }
        const std::scoped_lock lock(mutex_);
        return Team_Resp_ItemStatus{
            .code = Code(RESP::EC_OK), .status = ItemOf(asked.mapId).mapInfo.state, .mapId = asked.mapId};
    });
    OnTeamRoute<Team_Req_ItemOpen>(server, "team/item/open", [this](const auto& asked, const Request& request) {
        if (!CallerIn(asked.account.value_or(""), request, asked.mapId)) {
            return Team_Resp_ItemOpen{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        }
        // The callback is copied under the lock but called outside it, so it may call back into
        // this service without waiting for a mutex that its own thread holds.
        std::function<bool(int64_t)> roomOpen;
        Item item;
        {
            const std::scoped_lock lock(mutex_);
            roomOpen = roomOpen_;
            item = ItemOf(asked.mapId);
        }
        // With no callback set, the room counts as not open.
        const bool inRoom = roomOpen && roomOpen(asked.mapId);
        return Team_Resp_ItemOpen{.code = Code(RESP::EC_OK),
                                  .data = Team_ItemOpen_Info{.verNum = item.verNum,
                                                             .verInterval = item.verInterval,
                                                             .saveType = item.saveType,
                                                             .roomExist = inRoom ? 1 : 0,
                                                             .mapInfo = std::move(item.mapInfo)}};
    });
    OnTeamRoute<Team_Req_ItemUpdate>(server, "team/item/update", [this](const auto& asked, const Request& request) {
        if (!CallerIn(asked.account.value_or(""), request, asked.mapId)) {
            return Team_Resp_ItemUpdate{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        }
        // One lock covers the check, the read and the write, so two members who update different
        // fields at once do not undo each other's change.
        const std::scoped_lock lock(mutex_);
        // The team may have ended since its member was checked.
        if (!MakerOf(asked.mapId)) return Team_Resp_ItemUpdate{.code = Code(RESP::EC_ERROR_TOKEN), .message = "ended"};
        Item item = ItemOf(asked.mapId);
        MapAllInfo& info = item.mapInfo;
        // What the request leaves empty or unset stays as it was; the lists, when given, replace the item's.
        const auto keep = [](std::string& field, const std::string& asked) {
            if (!asked.empty()) field = asked;
        };
        keep(info.mapName, asked.mapName);
        keep(info.mapProfile, asked.mapProfile);
        keep(info.smallMapFileName, asked.smallMapFileName);
        keep(info.smallMapFileName_1, asked.smallMapFileName_1);
        keep(info.mapThumb128x128, asked.mapThumb128x128);
        keep(info.mapThumb270x153, asked.mapThumb270x153);
        // The two error values stand for "not given" here, so neither can be stored through this
        // route.
        if (asked.state != MapStatus::ErrorStatus) info.state = asked.state;
        if (asked.deviceType != DeviceType::DT_ERROR) info.deviceType = asked.deviceType;
        // An empty list means "unchanged", so a request cannot clear the tags or the regions, just
        // replace them.
        if (!asked.mapTags.empty()) info.mapLabel = asked.mapTags;
        if (!asked.regionInfo.empty()) info.regionInfo = asked.regionInfo;
        // The edit time moves even when the request gave nothing to change.
        info.mapEditTimestamp = Now();
        // `info` refers into `item`, so the item has to be stored before the answer moves `info`
        // away.
        Store(asked.mapId, item);
        return Team_Resp_ItemUpdate{.code = Code(RESP::EC_OK), .data = std::move(info)};
    });
    OnTeamRoute<Team_Req_UpdateVerNum>(
        server, "team/item/updateVerNum", [this](const auto& asked, const Request& request) {
            const std::string account = asked.account.value_or("");
            if (!CallerIn(account, request, asked.mapId)) {
                return Team_Resp_UpdateVerNum{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
            }
            // Version numbers start at 1. The item is left as it was when the number is refused.
            if (asked.verNum <= 0)
                return Team_Resp_UpdateVerNum{.code = Code(RESP::EC_ERROR_PARAM), .message = "verNum"};
            const std::scoped_lock lock(mutex_);
            if (!MakerOf(asked.mapId)) {
                return Team_Resp_UpdateVerNum{.code = Code(RESP::EC_ERROR_TOKEN), .message = "ended"};
            }
            Item item = ItemOf(asked.mapId);
            // Number and kind together mark the version that the team has open. `VersionsOf`
            // compares both to set `curOpen`.
            item.verNum = asked.verNum;
            item.saveType = asked.saveType;
            // Auto saves have a limit of their own; every other save type falls under
            // `kVerMaxCount`, counted for each type apart.
            const int64_t kept = asked.saveType == kAutoSave ? kAutoSaveMaxCount : kVerMaxCount;
            // The item, its version row and the trimming succeed or fail together, so the item
            // cannot name an open version whose row was not written.
            db_.InTransaction([&] {
                Store(asked.mapId, item);
                // Saving a number and kind again overwrites its row with the new uploader, time
                // and file, which also moves it to the front of the history. The file name and
                // hash are those that the item holds now, not values from the request.
                db_.Run(
                    "INSERT INTO team_versions (team, ver_num, ver_type, uploader, created, file_name, file_md5) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (team, ver_num, ver_type) DO UPDATE SET "
                    "uploader = excluded.uploader, created = excluded.created, file_name = excluded.file_name, "
                    "file_md5 = excluded.file_md5",
                    {asked.mapId, int64_t{asked.verNum}, int64_t{asked.saveType}, account, Now(),
                     item.mapInfo.mapFileName, item.mapInfo.fileMd5});
                // Drops the oldest rows of this save type beyond the limit and leaves other types
                // alone. With a limit of 3 and times 10, 20, 20, 30, the row of 10 goes; when all
                // times are equal, the lowest rowid goes.
                db_.Run(
                    "DELETE FROM team_versions WHERE team = ? AND ver_type = ? AND rowid NOT IN (SELECT rowid FROM "
                    "team_versions WHERE team = ? AND ver_type = ? ORDER BY created DESC, rowid DESC LIMIT ?)",
                    {asked.mapId, int64_t{asked.saveType}, asked.mapId, int64_t{asked.saveType}, kept});
            });
            return Team_Resp_UpdateVerNum{.code = Code(RESP::EC_OK), .data = std::move(item.mapInfo)};
        });
    OnTeamRoute<Team_Req_VerList>(server, "team/ver/list", [this](const auto& asked, const Request& request) {
        if (!CallerIn(asked.account.value_or(""), request, asked.mapId)) {
            return Team_Resp_VerList{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not a member"};
        }
        const std::scoped_lock lock(mutex_);
        return Team_Resp_VerList{.code = Code(RESP::EC_OK), .data = VersionsOf(asked.mapId, ItemOf(asked.mapId))};
    });
    OnTeamRoute<Team_Req_UptimeAutoSave>(server, "team/ver/uptime", [this](const auto& asked, const Request& request) {
        // Any member may save versions, but the interval holds for the whole team, so the maker
        // alone sets it.
        const std::optional<bool> maker = CallerIn(asked.account.value_or(""), request, asked.mapId);
        if (!maker || !*maker) {
            return Team_Resp_UptimeAutoSave{.code = Code(RESP::EC_ERROR_TOKEN), .message = "not yours"};
        }
        if (asked.interval <= 0) {
            return Team_Resp_UptimeAutoSave{.code = Code(RESP::EC_ERROR_PARAM), .message = "interval"};
        }
        const std::scoped_lock lock(mutex_);
        if (!MakerOf(asked.mapId)) {
            return Team_Resp_UptimeAutoSave{.code = Code(RESP::EC_ERROR_TOKEN), .message = "ended"};
        }
        // The item is read whole and written back whole, because `Store` overwrites every column.
        Item item = ItemOf(asked.mapId);
        item.verInterval = asked.interval;
        db_.InTransaction([&] { Store(asked.mapId, item); });
        return Team_Resp_UptimeAutoSave{.code = Code(RESP::EC_OK), .mapId = asked.mapId, .interval = asked.interval};
    });
}

// The caller holds the mutex. A team without a row, such as one made before the table existed,
// gets a default item with its number filled in, so a missing row is not reported as an error. Use
// `MakerOf` to learn whether the team exists.
TeamService::Item TeamService::ItemOf(int64_t team) const {
    Item item{.mapInfo = proto::MapAllInfo{.mapGuid = team}};
    db_.Run("SELECT map_info, ver_num, save_type, ver_interval FROM team_items WHERE team = ?", {team},
            [&](const SqlRow& row) {
                // The stored record replaces the whole default, `mapGuid` included, so that number
                // must be in the record when it is stored.
                item.mapInfo = ProtoTool::GetStruct<proto::MapAllInfo>(row.Blob(0));
                item.verNum = static_cast<int32_t>(row.Integer(1));
                item.saveType = static_cast<int32_t>(row.Integer(2));
                item.verInterval = static_cast<int32_t>(row.Integer(3));
            });
    return item;
}

// The caller holds the mutex and passes a complete item, usually one from `ItemOf` with some
// fields changed. The first store inserts the row and later ones overwrite it.
void TeamService::Store(int64_t team, const Item& item) {
    // The packed bytes have a name so that they outlive the query that is given a view of them.
    const Bytes info = ProtoTool::GetPacket(item.mapInfo);
    db_.Run(
        "INSERT INTO team_items (team, map_info, ver_num, save_type, ver_interval) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (team) DO UPDATE SET map_info = excluded.map_info, ver_num = excluded.ver_num, "
        "save_type = excluded.save_type, ver_interval = excluded.ver_interval",
        {team, ByteView(info), int64_t{item.verNum}, int64_t{item.saveType}, int64_t{item.verInterval}});
}

// The caller holds the mutex. One query, newest first, is split into auto saves and the rest, so
// both lists keep that order. A team with no saves gets two empty lists along with the limits.
proto::Team_Resp_VerListData TeamService::VersionsOf(int64_t team, const Item& item) const {
    proto::Team_Resp_VerListData data{.verInterval = item.verInterval,
                                      .verMaxCount = kVerMaxCount,
                                      .autoSaveMaxCount = kAutoSaveMaxCount,
                                      .mapInfo = item.mapInfo};
    db_.Run(
        "SELECT team_versions.rowid, ver_num, ver_type, uploader, created, file_name, file_md5 FROM team_versions "
        "WHERE team = ? ORDER BY created DESC, team_versions.rowid DESC",
        {team}, [&](const SqlRow& row) {
            const std::string uploader = row.Text(3);
            const std::optional<User> user = accounts_.Find(uploader);
            proto::Team_Resp_VerInfo version{.versionNumber = row.Integer(1),
                                             .mapId = team,
                                             .uploaderName = user ? user->nickName : uploader,
                                             .uploaderAccount = uploader,
                                             .CreateTimestamp = row.Integer(4),
                                             .id = row.Integer(0),
                                             .verType = static_cast<int32_t>(row.Integer(2)),
                                             .fileMd5 = row.Text(6),
                                             .fileName = row.Text(5)};
            // With version 5 open as an auto save, another save numbered 5 stays 0. As number and
            // kind are unique within a team, at most one row is marked.
            version.curOpen = version.versionNumber == item.verNum && version.verType == item.saveType ? 1 : 0;
            (version.verType == kAutoSave ? data.autoSaveList : data.verList).push_back(std::move(version));
        });
    return data;
}

// Makes the team, its maker's membership and its first item in one transaction, so no team is left
// without a maker among its members or without an item.
int64_t TeamService::Create(const std::string& maker) {
    const std::scoped_lock lock(mutex_);
    int64_t team = 0;
    db_.InTransaction([&] {
        // The new number comes back from the insert itself, and the two inserts that follow need
        // it.
        db_.Run("INSERT INTO teams (maker) VALUES (?) RETURNING id", {maker},
                [&](const SqlRow& row) { team = row.Integer(0); });
        // Without this row the maker would fail `Admits`, and so every check made through
        // `CallerIn`.
        db_.Run("INSERT INTO team_members (team, account) VALUES (?, ?)", {team, maker});
        const int64_t now = Now();
        Store(team, {.mapInfo = proto::MapAllInfo{.mapGuid = team,
                                                  .mapTimestamp = now,
                                                  .mapEditTimestamp = now,
                                                  .mapCreateAccountId = maker,
                                                  .teamEdit = 1}});
    });
    return team;
}

// False means that the team does not exist. An account that is already a member gives true and
// changes nothing.
bool TeamService::Add(int64_t team, const std::string& account) {
    const std::scoped_lock lock(mutex_);
    if (!MakerOf(team)) return false;
    db_.InTransaction([&] {
        db_.Run("INSERT OR IGNORE INTO team_members (team, account) VALUES (?, ?)", {team, account});
    });
    return true;
}

// Tells of membership alone; whether the caller really is that account is for `CallerIn` to prove.
// An unknown or ended team admits nobody.
bool TeamService::Admits(const std::string& account, int64_t team) const {
    const std::scoped_lock lock(mutex_);
    bool admitted = false;
    db_.Run("SELECT 1 FROM team_members WHERE team = ? AND account = ?", {team, account},
            [&](const SqlRow&) { admitted = true; });
    return admitted;
}

// The maker comes first, then the others in the order in which they joined. An ended team gives an
// empty list.
std::vector<std::string> TeamService::Members(int64_t team) const {
    const std::scoped_lock lock(mutex_);
    const std::optional<std::string> maker = MakerOf(team);
    if (!maker) return {};
    std::vector<std::string> members{*maker};
    db_.Run("SELECT account FROM team_members WHERE team = ? AND account <> ? ORDER BY rowid", {team, *maker},
            [&](const SqlRow& row) { members.push_back(row.Text(0)); });
    return members;
}

// The caller holds the mutex. An empty result means that there is no such team, and the writers
// use it as their test for one that has ended.
std::optional<std::string> TeamService::MakerOf(int64_t team) const {
    std::optional<std::string> maker;
    db_.Run("SELECT maker FROM teams WHERE id = ?", {team}, [&](const SqlRow& row) { maker = row.Text(0); });
    return maker;
}

// One listener is kept: a later call replaces the earlier one, and an empty listener stops the
// notices.
void TeamService::OnLeave(LeaveListener listener) {
    const std::scoped_lock lock(mutex_);
    onLeave_ = std::move(listener);
}

void TeamService::OnRoomAsked(std::function<bool(int64_t team)> roomOpen) {
    const std::scoped_lock lock(mutex_);
    roomOpen_ = std::move(roomOpen);
}

// Must be called without the mutex, which is taken once in `Admits` and again below. The answer
// may be out of date by the time it is used, so code that writes afterwards has to check again
// under its own lock.
std::optional<bool> TeamService::CallerIn(const std::string& account, const Request& request, int64_t team) const {
    if (account.empty() || request.bearer.empty() || !accounts_.SignIn(account, request.bearer)) return std::nullopt;
    if (!Admits(account, team)) return std::nullopt;
    const std::scoped_lock lock(mutex_);
    // If the team ended since `Admits`, the empty maker equals no account and the caller is
    // reported as an ordinary member, not as a stranger.
    return MakerOf(team) == account;
}

// Takes the named accounts out of the team, or ends the team when none are named. The list is
// taken by value because ending a team fills it with the members to be told.
void TeamService::Remove(int64_t team, std::vector<std::string> accounts) {
    LeaveListener listener;
    {
        const std::scoped_lock lock(mutex_);
        // When two calls end the same team, the second stops here, so the listener does not hear
        // of its members twice.
        if (!MakerOf(team)) return;
        db_.InTransaction([&] {
            if (accounts.empty()) {
                // The members are read before their rows are deleted, as nothing would be left to
                // name them afterwards.
                db_.Run("SELECT account FROM team_members WHERE team = ? ORDER BY rowid", {team},
                        [&](const SqlRow& row) { accounts.push_back(row.Text(0)); });
                // The rows that refer to the team go before the team itself, so the order holds
                // whether or not the database enforces foreign keys, and nothing depends on the
                // cascade.
                db_.Run("DELETE FROM team_members WHERE team = ?", {team});
                db_.Run("DELETE FROM team_versions WHERE team = ?", {team});
                db_.Run("DELETE FROM team_items WHERE team = ?", {team});
                db_.Run("DELETE FROM teams WHERE id = ?", {team});
            } else {
                for (const std::string& account : accounts) {
                    db_.Run("DELETE FROM team_members WHERE team = ? AND account = ?", {team, account});
                }
            }
        });
        // Copied while the mutex is held, as `OnLeave` may replace it at any moment.
        listener = onLeave_;
    }
    if (!listener) return;
    // Runs after the transaction and outside the lock, so a listener that asks `Admits` or
    // `Members` is not blocked and already sees the accounts gone.
    for (const std::string& account : accounts) listener(account, team);
}

}  // namespace qv::backend
