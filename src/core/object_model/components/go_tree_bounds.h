#pragma once

#include <memory>

#include "engine/math/bounds.h"

namespace qv {

/// The cache of BoundsUtils, in the entity's local space. Most entities never have their bounds asked for, so the
/// boxes take memory only once they are first kept.
class QVGoTreeBounds {
public:
    /// The entity and its subtree; empty until kept.
    const Bounds& RunTimeBounds() const { return kept_ ? kept_->all : kNone; }
    /// The entity alone; empty until kept.
    const Bounds& RunTimeBoundsSelf() const { return kept_ ? kept_->self : kNone; }
    void Keep(const Bounds& all, const Bounds& self) {
        if (!kept_) kept_ = std::make_unique<Kept>();
        kept_->all = all;
        kept_->self = self;
    }

    bool IsBoundsDirty = false;

private:
    struct Kept {
        Bounds all;
        Bounds self;
    };

    static constexpr Bounds kNone{};

    std::unique_ptr<Kept> kept_;
};

}  // namespace qv
