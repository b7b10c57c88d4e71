#pragma once

#include <optional>

#include "characters/players/player_component.h"
#include "characters/players/player_voice.h"
#include "characters/players/starter/starter_components.h"
#include "core/object_model/entity.h"
#include "engine/math/vector2.h"

namespace qv {

class QVAvatar;
class QVBackpack;
class QVTeamChild;

/// One connected player, under the Players root. Their backpack, interface and scripts are its children; their avatar
/// is in the workspace. QVPlayerService makes it.
class QVPlayer : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Player", QVPlayerIndex); }
    /// Seconds without input, after which scripts hear of it, and after which the player leaves the room.
    static constexpr float IdleTriggerTimeDistance = 120;
    static constexpr float KickTriggerTimeDistance = 1200;

    /// This process's own player, in the client world; or null.
    static QVPlayer* Local();
    /// The player whose character that is, or null.
    static QVPlayer* Of(const QVAvatar& avatar);

    QVPlayerComponent Player{*this};
    QVPlayerPropertyComponent PlayerProperty{*this};
    QVStarterPlayerComponent StarterPlayer{*this};
    PlayerVoice Voice{*this};

    bool IsLocalPlayer() const;
    /// The avatar that CharacterGuid names, or null.
    QVAvatar* GetCharacter() const;
    QVBackpack* GetBackpack() const;

    /// Replaces the avatar by a new one at the player's spawn point, a copy of `source` or of the starter avatar, and
    /// refills the backpack.
    void LoadCharacter(const QVEntity* source = nullptr);
    void ClearBackPack();

    /// From now on a load test plays it, and the server simulates its avatars.
    void BecomeRobot();
    bool IsRobot() const { return isRobot_; }

    /// The team that the player leaves on being removed.
    void SetTeamChildObj(QVTeamChild& team);

    void Awake() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnRemove() override;

private:
    void CheckInputIdle();

    bool isRobot_ = false;
    Handle<QVTeamChild> teamChildObj_;
    Vector2 oldMousePos_;
    /// In game time.
    std::optional<double> startIdleTime_;
};

}  // namespace qv
