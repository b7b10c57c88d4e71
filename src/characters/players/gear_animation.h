#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"

namespace qv {

/// Turns two gears against each other, about their z axes, by a step each frame: the speed follows the frame rate.
class GearAnimation : public Behaviour {
public:
    Handle<Node> grearA;
    Handle<Node> grearB;
    /// Degrees per frame.
    float rotationSpeed = 4;
    /// In degrees, from 0; it keeps growing without wrapping.
    float curRotation = 0;

private:
    void Update() override {
        if (!grearA || !grearB) return;
        curRotation -= rotationSpeed;
        grearA->SetLocalRotation(Quaternion::Euler({0, 0, curRotation}));
        grearB->SetLocalRotation(Quaternion::Euler({0, 0, -curRotation}));
    }
};

}  // namespace qv
