#pragma once

#include "characters/players/starter/starter_components.h"
#include "core/object_model/hierarchy/framework_root.h"

namespace qv {

/// The root of what every player starts with: these settings, and below it the avatar, the camera and the scripts.
class QVStarterPlayers : public FrameworkRoot<FrameWorkType::StarterPlayers> {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterPlayers", QVStarterPlayersIndex); }
    /// The world's root, or null.
    static QVStarterPlayers* Of(int32_t owner) {
        return dynamic_cast<QVStarterPlayers*>(
            RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner));
    }

    QVPlayerPropertyComponent PlayerProperty{*this};
    QVStarterPlayerComponent StarterPlayer{*this};

    /// The first child of exactly that class, or null.
    QVEntity* FindChildOfClass(int16_t classIndex) const {
        return GetSpecialChild([&](QVEntity& child) { return child.Info.ClassNameIndex() == classIndex; }, false);
    }
};

}  // namespace qv
