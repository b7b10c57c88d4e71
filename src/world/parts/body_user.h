#pragma once

namespace qv {

/// Implemented by the children of a part that act on its body without being joints: body movers and constant forces.
class BodyUser {
public:
    /// The part has another body than before, or may have.
    virtual void OnPartBodyChanged() = 0;
    /// The part is about to lose its body.
    virtual void OnPartBodyReleased() {}

protected:
    ~BodyUser() = default;
};

}  // namespace qv
