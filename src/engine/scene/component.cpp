/*
 * Turns changes of the enabled, destroyed and node state into paired OnEnable and OnDisable calls,
 * and keeps the node's counts of carriers and move watchers up to date.
 */
#include "engine/scene/component.h"

#include "engine/scene/destruction.h"
#include "engine/scene/node.h"
#include "engine/tasks/guarded_call.h"

namespace qv {

void Component::WatchNode(NodeChange changes, Carrying carrying) {
    const bool heard = HearsEveryMove();
    // Counted out under the old settings and back in under the new ones, so the node's count stays
    // balanced.
    if (node_) node_->CountCarrier(*this, -1);
    watched_ = changes;
    carrying_ = carrying;
    Node::ReshapeCount()++;
    if (node_) {
        node_->CountCarrier(*this, 1);
        node_->Watch(changes);
        if (HearsEveryMove() != heard) node_->CountMoveWatchers(heard ? -1 : 1);
    }
}

void Component::SetEnabled(bool enabled) {
    enabled_ = enabled;
    RefreshRunning();
}

void Component::Destroy() {
    DestroyAtEndOfFrame(*this);
}

void Component::DestroyImmediate() {
    if (std::exchange(destroyed_, true)) {
        return;
    }
    // With destroyed_ set this can only stop the component, so OnDisable comes before OnDestroy.
    RefreshRunning();
    OnStateChanged();
    GuardedCall("OnDestroy", [this] { OnDestroy(); });
    ExpireHandles();
    FreeAtEndOfFrame(node_->Detach(*this));
}

void Component::RefreshRunning() {
    const bool running = enabled_ && !destroyed_ && node_ && node_->IsActiveInHierarchy();
    // Stored before the callbacks, so one that calls SetEnabled compares against the new state.
    if (std::exchange(running_, running) == running) {
        return;
    }
    // A carrier that starts or stops working changes who a move reaches.
    Node::ReshapeCount()++;
    OnStateChanged();
    if (running) {
        GuardedCall("OnEnable", [this] { OnEnable(); });
    } else {
        GuardedCall("OnDisable", [this] { OnDisable(); });
    }
}

}  // namespace qv
