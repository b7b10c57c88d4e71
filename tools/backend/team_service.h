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
#include "net/protocol/records/map.h"
#include "net/protocol/records/team_version.h"

namespace qv::backend {

class Accounts;

/// The co-editing teams and who is in each, for the teamwork routes and for the relay, which lets only a team's members
/// join it. A team is made at "team/item/create" by its maker, who alone adds a member at "team/member/invite"
/// (`inviteUserAccount`, an account that the backend knows), takes one out at "team/member/remove" and ends the team
/// at "team/item/delete"; a member leaves at "team/member/quit", and "team/member/list" shows the members to one of
/// them. Every member sees the teams that it is in at "team/item/list", one item at "team/item/get", its state at
/// "team/item/state", its own privilege at "team/member/privilege" and, at "team/item/open", what an editor needs to
/// open the item: the version to open, the auto-save interval and whether a room of the relay is open for it. A member
/// changes the item's description at "team/item/update" and names the version that it saved at
/// "team/item/updateVerNum", which the item keeps (the newest ten saves and five auto-saves) and lists at
/// "team/ver/list"; the maker alone sets the auto-save interval at "team/ver/uptime". A team's number is its item's id
/// and its map's (`teamItemId`, `mapInfo.mapGuid`), which the later requests name as `mapId` and the editors as their
/// `TeamId`. Each request proves its `account` with the token of an "Authorization: Bearer" header, since a digest
/// proves nothing. Teams are kept in the accounts' SQLite file, one transaction a change, so that a restart keeps every
/// team and its members; a number is never given twice.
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
    /// Tells "team/item/open" whether editors of a team are in a room of the relay. Any thread.
    void OnRoomAsked(std::function<bool(int64_t team)> roomOpen);

    /// The saves that an item keeps of each kind; the oldest goes when one more comes.
    static constexpr int64_t kVerMaxCount = 10, kAutoSaveMaxCount = 5;
    /// The auto-save interval of a new item, in minutes.
    static constexpr int32_t kDefaultVerInterval = 10;
    /// The `saveType` of an auto-save; any other value is a save that a member asked for.
    static constexpr int32_t kAutoSave = 1;

private:
    /// What a team item is beyond its members.
    struct Item {
        proto::MapAllInfo mapInfo;
        int32_t verNum = 0, saveType = 0, verInterval = kDefaultVerInterval;
    };

    /// The item of the team; an item made before items were kept reads as a new one. Needs the lock.
    Item ItemOf(int64_t team) const;
    /// Needs the lock.
    void Store(int64_t team, const Item& item);
    /// The item's saves, newest first; `curOpen` is 1 on the one that the item opens. Needs the lock.
    proto::Team_Resp_VerListData VersionsOf(int64_t team, const Item& item) const;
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
    std::function<bool(int64_t)> roomOpen_;
};

}  // namespace qv::backend
