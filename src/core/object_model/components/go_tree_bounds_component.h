#pragma once

#include "core/object_model/component.h"
#include "engine/math/bounds.h"

namespace qv {

/// The cache of BoundsUtils, in the entity's local space.
class QVGoTreeBoundsComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    /// The entity and its subtree.
    Bounds RunTimeBounds;
    Bounds RunTimeBoundsSelf;
    bool IsBoundsDirty = false;
};

}  // namespace qv
