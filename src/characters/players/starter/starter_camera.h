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

    QVCameraComponent Camera{*this};
};

}  // namespace qv
