#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/avatar_enums.h"

// The settings that the StarterPlayers root holds, and that each player gets a copy of on entering.

namespace qv {

class QVStarterPlayerComponent : public QVComponent {
public:
    explicit QVStarterPlayerComponent(QVEntity& entity);
    static void Describe(Schema<QVStarterPlayerComponent>& s);

    /// First or third person.
    Property<HandleMode> ControlType{this, HandleMode::TheThreePerson};
    /// For the control scripts.
    Property<bool> MouseLockSwitch{this};

private:
    void OnControlType();
};

class QVPlayerPropertyComponent : public QVComponent {
public:
    explicit QVPlayerPropertyComponent(QVEntity& entity);
    static void Describe(Schema<QVPlayerPropertyComponent>& s);

    /// Toward the other players.
    Property<PlayerExternalRalation> ExternalRalatioType{this};
};

}  // namespace qv
