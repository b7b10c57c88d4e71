#pragma once

#include <optional>

#include "core/object_model/component.h"

namespace qv {

class QVAvatar;

/// Ties an avatar to its player.
class QVPlayerCharacterComponent : public QVComponent {
public:
    static constexpr int32_t kNoPlayer = -1;

    explicit QVPlayerCharacterComponent(QVAvatar& avatar);
    static void Describe(Schema<QVPlayerCharacterComponent>& s);

    Property<int32_t> PlayerUid{this, kNoPlayer};
    /// Of the player entity.
    Property<int32_t> PlayerGuid{this, kNoPlayer};

    /// It has a uid, and the player entity is in the avatar's world.
    bool IsPlayer() const;

private:
    /// Whether the player entity was found, for which GUID and world, and when.
    struct Found {
        int32_t guid;
        int32_t owner;
        uint64_t guidChanges;
        bool found;
    };

    void OnPlayerUid();
    void OnPlayerGuid();

    mutable std::optional<Found> found_;
};

}  // namespace qv
