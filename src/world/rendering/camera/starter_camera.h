#pragma once

#include "core/object_model/entity.h"
#include "world/rendering/camera/camera_component.h"

namespace qv {

/// Under StarterPlayers, the settings for a camera that replaces the map's last one. It shows nothing itself. QVCamera
/// turns into one on being moved there.
class QVStarterCamera : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("StarterCamera", QVStarterCameraIndex); }
    QVStarterCamera() {
        EntityVersion = CurEntityVersion = 2;
        IsCannotDestory = IsSecondaryService = true;
    }

    /// Whether that world has none yet, so that the next camera put under its StarterPlayers becomes it. Each world
    /// looks under its own StarterPlayers: a single record for the process would let the removal of a second starter
    /// camera, or of the other world's, make the one that remains unknown.
    static bool CheckStarterCameraExist(int32_t owner);
    /// Copies the starter camera of the component's world into it; nothing when that world has none.
    static void CloneCameraProperties(QVCameraComponent& camera);
    /// The first under that world's StarterPlayers, or null.
    static QVStarterCamera* Find(int32_t owner);

    QVCameraComponent Camera{*this};
};

}  // namespace qv
