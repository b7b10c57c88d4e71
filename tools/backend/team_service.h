#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/database.h"
#include "backend/server.h"

namespace qv::backend {

class Accounts;

/// The co-editing teams and who is in each, for the teamwork routes and for the relay, which lets only a team's members
/// join it. A team is made at "team/item/create" by its maker, who alone adds a member at "team/member/invite"
/// (`inviteUserAccount`, an account that the backend knows), takes one out at "team/member/remove" and ends the team
/// at "team/item/delete"; a member leaves at "team/member/quit", and "team/member/list" shows the members to one of
/// them. A team's number is its item's id and its map's (`teamItemId`, `mapInfo.mapGuid`), which the later requests
/// name as `mapId` and the editors as their `TeamId`. Each request proves its `account` with the token of an
/// "Authorization: Bearer" header, since a digest proves nothing. Teams are kept in the accounts' SQLite file, one
/// transaction a change, so that a restart keeps every team and its members; a number is never given twice.
class TeamService {
public:
    /// Told, with no lock of this service held, of each account that is no longer in a team.
    using LeaveListener = std::function<void(const std::string& account, int64_t team)>;

    /// Keeps the teams in `file`, beside the accounts; in memory when it is empty.
    TeamService(Server& server, const Accounts& accounts, const std::filesystem::path& file);

    /// Makes a team of `maker` alone and returns its number.
    int64_t Create(const std::string& maker);
    /// Adds `account` to the team; false when there is no such team.
    bool Add(int64_t team, const std::string& account);
    /// Whether the account is in the team. Any thread.
    bool Admits(const std::string& account, int64_t team) const;
    /// The team's members, its maker first and the others in the order that they came; empty for no team.
    std::vector<std::string> Members(int64_t team) const;
    void OnLeave(LeaveListener listener);

private:
    /// The team that the signed-in account is in, and whether it made it; none when the request proves no sign-in or
    /// the account is not in the team.
    std::optional<bool> CallerIn(const std::string& account, const Request& request, int64_t team) const;
    /// Takes the accounts out of the team, or ends it when `accounts` is empty, and tells the listener.
    void Remove(int64_t team, std::vector<std::string> accounts);

    /// The maker of the team, if there is one. Needs the lock.
    std::optional<std::string> MakerOf(int64_t team) const;

    const Accounts& accounts_;
    /// Makes each check and the change that follows it one step, for the relay's thread as for the routes.
    mutable std::mutex mutex_;
    mutable Database db_;
    LeaveListener onLeave_;
};

}  // namespace qv::backend
