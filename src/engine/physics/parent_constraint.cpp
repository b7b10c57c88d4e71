/*
 * Reads the source through its handle in each late update, so once that yields null the node
 * simply keeps its last pose.
 */
#include "engine/physics/parent_constraint.h"

#include "engine/scene/node.h"

namespace qv::physics {

void ParentConstraint::Follow(Node* source, Vector3 offset) {
    source_ = source;
    offset_ = offset;
}

void ParentConstraint::LateUpdate() {
    if (const Node* source = source_.Get()) {
        GetNode().SetPositionAndRotation(source->Position() + source->Rotation() * offset_, source->Rotation());
    }
}

}  // namespace qv::physics
