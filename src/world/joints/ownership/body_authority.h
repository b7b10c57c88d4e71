#pragma once

#include <algorithm>
#include <cstdint>

#include "net/stream/state/sync_constants.h"

namespace qv {

class QVSceneInfo;

/// Who simulates a synchronised body, in the three numberings that the program has for it. Convert between them here
/// and nowhere else:
///
/// - A uid names a player as scripts, the room and the network owner do. 0 is the room server
///   (PhysicsSyncHost::kServerNetworkOwner).
/// - An authority index is what sync data keeps and the physics stream carries: 0 for the room server, uid + 1 for a
///   player.
/// - A client index is a slot of the physics workers, which is the player's uid. The room server's own context has
///   client index 0 and so authority index 1, which names no player and counts as the server as well.
class SyncOwner {
public:
    static constexpr SyncOwner Server() { return SyncOwner(0); }
    /// A uid that names no player's slot, as a script may give, is the room server's: the physics stream has room for
    /// the slots alone, and would carry it as another player or as a number that no client reads.
    static constexpr SyncOwner OfUid(int32_t uid) {
        return SyncOwner(uid > 0 && uid < PySyncContants::MaxClients ? uid + 1 : 0);
    }
    static constexpr SyncOwner OfAuthorityIndex(int32_t index) { return SyncOwner(index); }
    static constexpr SyncOwner OfClientIndex(int32_t slot) { return SyncOwner(slot + 1); }

    constexpr int32_t AuthorityIndex() const { return authorityIndex_; }
    /// The player's uid, or 0 for the room server.
    constexpr int32_t Uid() const { return std::max(authorityIndex_ - 1, 0); }
    constexpr bool IsServer() const { return Uid() == 0; }

    friend constexpr bool operator==(SyncOwner, SyncOwner) = default;

private:
    explicit constexpr SyncOwner(int32_t authorityIndex) : authorityIndex_(authorityIndex) {}

    int32_t authorityIndex_;
};

/// Who simulates one synchronised body. PhysicsSyncHost::AuthorityOf finds it.
class BodyAuthority {
public:
    /// Contact with a body of another owner does not take this one over.
    bool AuthorityLocked = false;
    /// The body is a vehicle's, and is eased toward the states that arrive.
    bool isSmoothSync = false;

    /// The object whose body it is, or null.
    virtual QVSceneInfo* Object() const = 0;

    /// 0 for the server, else the player's uid plus one: see SyncOwner.
    virtual int32_t GetAuthorityIndex() const = 0;
    SyncOwner GetSyncOwner() const { return SyncOwner::OfAuthorityIndex(GetAuthorityIndex()); }
    /// The player's uid, or 0 for the server.
    int32_t GetAuthorityClientIndex() const { return GetSyncOwner().Uid(); }
    bool IsServerAuthority() const { return GetSyncOwner().IsServer(); }

    /// The owner was chosen by hand, so automatic hand-over leaves the body alone.
    virtual bool IsAuthorityManual() const = 0;
    virtual void ClearAuthorityManual() = 0;
    virtual void IncreaseAuthoritySequence() = 0;

    /// Gives this body alone, by hand, to a player, or to the server for 0.
    virtual void SetOwnerToLocalPlayer(int32_t uid) = 0;
    /// Unless this body is manual or has the index already, gives it that index, and so all that is joined to it.
    virtual void TranstingAutoAuthority(int32_t authorityIndex) = 0;

protected:
    ~BodyAuthority() = default;
};

}  // namespace qv
