#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"

namespace qv {

/// Turns two gears against each other, about their z axes.
class GearAnimation : public Behaviour {
public:
    Handle<Node> grearA;
    Handle<Node> grearB;
    /// Degrees per frame.
    float rotationSpeed = 4;

    void Update() override {
        if (!grearA || !grearB) return;
        curRotation_ -= rotationSpeed;
        grearA->SetLocalRotation(Quaternion::Euler({0, 0, curRotation_}));
        grearB->SetLocalRotation(Quaternion::Euler({0, 0, -curRotation_}));
    }

private:
    float curRotation_ = 0;
};

}  // namespace qv
