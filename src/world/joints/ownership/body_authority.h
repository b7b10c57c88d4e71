#pragma once

#include <algorithm>
#include <cstdint>

namespace qv {

class QVSceneInfo;

/// Who simulates one synchronised body. PhysicsSyncHost::AuthorityOf finds it.
class BodyAuthority {
public:
    /// Contact with a body of another owner does not take this one over.
    bool AuthorityLocked = false;
    /// The body is a vehicle's, and is eased toward the states that arrive.
    bool isSmoothSync = false;

    /// The object whose body it is, or null.
    virtual QVSceneInfo* Object() const = 0;

    /// 0 for the server, else the player's uid plus one.
    virtual int32_t GetAuthorityIndex() const = 0;
    /// The player's uid, or 0 for the server.
    int32_t GetAuthorityClientIndex() const { return std::max(GetAuthorityIndex() - 1, 0); }
    bool IsServerAuthority() const { return GetAuthorityClientIndex() == 0; }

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
