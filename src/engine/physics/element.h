#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace qv::physics {

class Body;
class ContactListener;

/// Takes in every change made to nodes, bodies and colliders since the last time. Steps and queries do so themselves.
void SyncTransforms();

/// A component that has a counterpart in the simulation. Changes are only noted when they are made, and carried over
/// together by `SyncTransforms`.
class Element : public Component {
public:
    /// The contact listeners on its node, enabled or not, in the node's order. Kept as listeners come and go, so that a
    /// contact report finds them without looking through every component.
    const std::vector<Handle<ContactListener>>& NodeListeners();
    /// Whether one of those is active and enabled.
    bool IsListenedTo();

protected:
    /// Bodies are carried over first, since the other elements attach to them.
    enum class Stage : uint8_t { Body, Attachment };

    explicit Element(Stage stage) : stage_(stage) {}
    ~Element() override;

    /// Asks for a call of `Sync`.
    void Invalidate();
    static void InvalidateAllOn(Node& node);

    /// Calls `Sync` now if one is due.
    void SyncNow();

    /// The working body of this node or of its nearest ancestor that has one.
    Body* FindBody() const;
    /// A change waits for the next `SyncTransforms`.
    bool IsStale() const { return stale_; }

private:
    friend class ContactListener;
    friend void SyncTransforms();

    /// Brings the counterpart up to date. Called only while the element is active and enabled.
    virtual void Sync() = 0;
    /// Asks ahead, without waiting, for the memory that `Sync` reaches from the element (`step` 0) or from what step 0
    /// asked for (`step` 1), which has come by then.
    virtual void PrefetchSync(int /*step*/) const {}

    /// The listeners of the node have changed since `listeners_` was filled.
    static void ForgetListenersOn(Node& node);

    std::vector<Handle<ContactListener>> listeners_;
    Stage stage_;
    /// Whether one of `listeners_` was active and enabled when they were listed.
    bool listenedTo_ = false;
    bool stale_ = false;
    bool listenersKnown_ = false;
    /// Its place in the queue of its stage while it waits there, or `kNotQueued`. The queue holds the element itself,
    /// not a handle, and the element takes itself out as it is freed: a sync need not look up each element's handle.
    int32_t queueIndex_ = kNotQueued;
    static constexpr int32_t kNotQueued = -1;
};

}  // namespace qv::physics
