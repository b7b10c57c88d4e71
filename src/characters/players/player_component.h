#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/avatar_enums.h"
#include "engine/math/vector3.h"

namespace qv {

class QVPlayer;

/// Who a player is, and which avatar, spawn point and team are theirs.
class QVPlayerComponent : public QVComponent {
public:
    explicit QVPlayerComponent(QVPlayer& player);
    static void Describe(Schema<QVPlayerComponent>& s);

    /// The player's number in the room.
    Property<int32_t> PlayerUid{this};
    Property<std::string> Account{this};
    Property<std::string> NickName{this};
    /// The id of the cover picture.
    Property<std::string> Icon{this};
    Property<std::optional<std::string>> UserCode{this};

    /// Both are the avatar's GUID, but scripts may change this one.
    Property<int32_t> CharacterGuid{this};
    Property<int32_t> Avatar{this, -1};
    Property<int32_t> StartSpawn{this};
    /// The GUID of a team child, or 0.
    Property<int32_t> Team{this};
    Property<Vector3> TeamSideColor{this};
    /// 0 for none.
    Property<int32_t> VoiceChannel{this};

    // For scripts to use as they like.
    Property<bool> blnInit{this};
    Property<HandleMode> ControlType{this, HandleMode::TheThreePerson};
};

}  // namespace qv
