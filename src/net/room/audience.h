#pragma once

#include <cstdint>
#include <limits>

namespace qv {

class QVEntity;

/// In place of a uid: nobody, for an entity that two players' private folders enclose.
inline constexpr int32_t kNoPlayer = std::numeric_limits<int32_t>::min();

/// Whose clients may hold the entity: -1 for every player's, a uid, or kNoPlayer. An entity marked for one player keeps
/// everything below it to that player, so a widget that a script puts in a player's own folder stays there.
int32_t PrivateTo(const QVEntity& entity);
/// The same, as if the entity hung under `parent` (null: under nothing).
int32_t PrivateTo(const QVEntity& entity, const QVEntity* parent);

/// The players who are to get a message: everyone but perhaps one, or a single player, or nobody.
struct Audience {
    /// -1 for no single player, else the only one, or kNoPlayer.
    int32_t only = -1;
    /// A player whom everyone leaves out, or kNoPlayer.
    int32_t except = kNoPlayer;

    /// Those whom PrivateTo() names.
    static Audience Of(int32_t privateTo) { return {privateTo}; }

    bool Includes(int32_t uid) const;
    bool IsEveryone() const { return only == -1 && except == kNoPlayer; }
    bool IsNobody() const { return only == kNoPlayer; }
    /// Those of this audience whose clients may hold an entity that PrivateTo() gives as `privateTo`.
    Audience Among(int32_t privateTo) const;
    /// Those of this audience whose clients may not hold it. This audience must leave nobody out.
    Audience Besides(int32_t privateTo) const;
};

}  // namespace qv
