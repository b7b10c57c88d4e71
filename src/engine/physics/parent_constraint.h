#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"

namespace qv::physics {

/// Makes its node follow another as if it were that one's child, without changing the tree or taking its scale.
class ParentConstraint final : public Behaviour {
public:
    /// From now on, late in every frame, the node stands at `offset` metres along the source's axes and turns with it.
    void Follow(Node* source, Vector3 offset = {});

private:
    void LateUpdate() override;

    Handle<Node> source_;
    Vector3 offset_;
};

}  // namespace qv::physics
