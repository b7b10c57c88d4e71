#pragma once

#include "engine/scene/component.h"

namespace qv::physics {

class Body;

/// Takes in every change made to nodes, bodies and colliders since the last time. Steps and queries do so themselves.
void SyncTransforms();

/// A component that has a counterpart in the simulation. Changes are only noted when they are made, and carried over
/// together by `SyncTransforms`.
class Element : public Component {
protected:
    /// Bodies are carried over first, since the other elements attach to them.
    enum class Stage : uint8_t { Body, Attachment };

    explicit Element(Stage stage) : stage_(stage) {}

    /// Asks for a call of `Sync`.
    void Invalidate();
    static void InvalidateAllOn(Node& node);

    /// Calls `Sync` now if one is due.
    void SyncNow();

    /// The working body of this node or of its nearest ancestor that has one.
    Body* FindBody() const;

private:
    friend class ContactListener;
    friend void SyncTransforms();

    /// Brings the counterpart up to date. Called only while the element is active and enabled.
    virtual void Sync() = 0;

    Stage stage_;
    bool queued_ = false;
    bool stale_ = false;
};

}  // namespace qv::physics
