/*
 * Folds the private marks of an entity and everything above it into one value, then narrows or
 * splits a message's audience by that value.
 */
#include "net/room/audience.h"

#include "core/object_model/entity.h"

namespace qv {
namespace {

/// Both marks at once: nobody when they name two players.
int32_t Narrow(int32_t privateTo, int32_t mark) {
    // kNoPlayer is negative too, so it must be caught before the next line's test for below 0:
    // otherwise a mark of 7 would turn nobody back into player 7.
    if (mark < 0 || privateTo == kNoPlayer) return privateTo;
    return privateTo < 0 || privateTo == mark ? mark : kNoPlayer;
}

}  // namespace

int32_t PrivateTo(const QVEntity& entity) {
    return PrivateTo(entity, entity.GetParent());
}

int32_t PrivateTo(const QVEntity& entity, const QVEntity* parent) {
    int32_t privateTo = Narrow(-1, entity.SyncFlagPlayerId);
    for (const QVEntity* above = parent; above && privateTo != kNoPlayer; above = above->GetParent()) {
        privateTo = Narrow(privateTo, above->SyncFlagPlayerId);
    }
    return privateTo;
}

bool Audience::Includes(int32_t uid) const {
    // IsNobody goes first because kNoPlayer would also pass as below 0.
    return !IsNobody() && (only < 0 || only == uid) && uid != except;
}

Audience Audience::Among(int32_t privateTo) const {
    if (privateTo == -1) return *this;
    return Includes(privateTo) ? Audience{privateTo} : Audience{kNoPlayer};
}

Audience Audience::Besides(int32_t privateTo) const {
    if (privateTo == -1) return {kNoPlayer};
    if (privateTo == kNoPlayer) return *this;
    if (only >= 0) return only == privateTo ? Audience{kNoPlayer} : *this;
    // From everyone, a privateTo of 7 leaves {-1, 7}.
    return IsNobody() ? *this : Audience{-1, privateTo};
}

}  // namespace qv
