#pragma once

#include "engine/scene/behaviour.h"

namespace qv {

/// For looking around while developing: flies its node by mouse and keys while the right button is held.
class CameraScript final : public Behaviour {
public:
    /// Degrees per unit of the mouse axes.
    float mouseSensitivity = 15;
    float lookUpLimit = 60;
    float lookDownLimit = -60;
    /// Units per frame.
    float Speed = 1;

private:
    void Start() override;
    void Update() override;

    /// In degrees; positive looks up.
    float yRotation = 0;
};

}  // namespace qv
