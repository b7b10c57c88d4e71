#pragma once

#include <cstdint>

#include "engine/scene/handle.h"

namespace qv {

class Node;

/// What can happen to a node. Combine with `|`, test with `HasAny`.
enum class NodeChange : uint8_t {
    None = 0,
    Moved = 1 << 0,       ///< Its world position or rotation may differ. Comes with every `Scaled` and `Reparented`.
    Scaled = 1 << 1,      ///< Its world scale may differ.
    Reparented = 1 << 2,  ///< It or an ancestor has another parent or scene.
    Layer = 1 << 3,       ///< Its own layer differs.
    Children = 1 << 4,    ///< Its own children, or their order, differ.
};

constexpr NodeChange operator|(NodeChange a, NodeChange b) {
    return static_cast<NodeChange>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}

constexpr bool HasAny(NodeChange changes, NodeChange wanted) {
    return (static_cast<uint8_t>(changes) & static_cast<uint8_t>(wanted)) != 0;
}

constexpr bool HasAll(NodeChange changes, NodeChange wanted) {
    return (static_cast<uint8_t>(changes) & static_cast<uint8_t>(wanted)) == static_cast<uint8_t>(wanted);
}

/// How a component that watches moves stands to a subtree that moves as one, such as a body with its parts.
enum class Carrying : uint8_t {
    None,
    /// While its `CarriesSubtree` holds, everything below its node moves with it: the riders there need not hear a
    /// move that is made on its node or above.
    Carrier,
    /// It keeps its pose relative to the nearest carrier above it, so that a move of that carrier, or of a node above
    /// the carrier, changes nothing for it. It still hears the moves made below that carrier, and every other change.
    Rider,
};

/// Something attached to a node: a collider, a renderer, a sound. Made by `Node::AddComponent` and owned by the node.
/// It costs nothing per frame; derive from `Behaviour` to be updated.
///
/// Its callbacks come in the order `OnCreate`, any number of `OnEnable` and `OnDisable` pairs, `OnDestroy`. They may
/// create, move and destroy anything. An exception that leaves one is logged.
class Component : public Tracked {
public:
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    /// Not available in the constructor.
    Node& GetNode() const { return *node_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// True from `OnEnable` to `OnDisable`: it is enabled, and its node and all ancestors are active.
    bool IsActiveAndEnabled() const { return running_; }

    /// Destroys the component at the end of the frame; until then nothing changes.
    void Destroy();
    /// Destroys it now. Handles turn null at once; the memory stays until the end of the frame.
    void DestroyImmediate();
    bool IsDestroyed() const { return destroyed_; }

protected:
    Component() = default;

    /// Chooses the changes that `OnNodeChanged` reports, whether or not the component is active.
    void WatchNode(NodeChange changes, Carrying carrying = Carrying::None);

    /// For a carrier: whether the riders below its node move with it now. A rider that is told nothing of such a move
    /// must be right to ignore it, so this must never hold while a rider below would take the move for its own.
    virtual bool CarriesSubtree() const { return false; }

    /// Runs inside `AddComponent`, also on an inactive node.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Runs inside every change that is watched. `origin` is the node it was made on: this one or an ancestor.
    /// Only take note here, in a list of things to bring up to date: the tree must not be changed from this callback.
    virtual void OnNodeChanged(NodeChange /*changes*/, Node& /*origin*/) {}
    /// Whether `OnNodeChanged` with `changes` would do nothing now, because a change that it has heard still waits to
    /// be acted on. A pose batch that only repeats moves of an earlier one leaves out the watchers that say so.
    virtual bool AwaitsUpdate(NodeChange /*changes*/) const { return false; }

    /// Adds a component like this one to `copy`, for `Node::Clone`, once all nodes of the clone exist.
    /// A component that does not override this is left out of clones.
    virtual void CloneOnto(Node& /*copy*/) const {}

private:
    friend class Behaviour;
    friend class Node;
    friend class PoseBatch;

    /// Calls `OnEnable` or `OnDisable` if one is due.
    void RefreshRunning();
    /// Whether it must hear every move of its node, carried or not.
    bool HearsEveryMove() const { return HasAny(watched_, NodeChange::Moved) && carrying_ != Carrying::Rider; }
    /// Lets `Behaviour` follow `running_` and `destroyed_` without taking up a callback of its subclasses.
    virtual void OnStateChanged() {}

    NodeChange watched_ = NodeChange::None;
    Carrying carrying_ = Carrying::None;
    bool enabled_ = true;
    bool running_ = false;
    bool destroyed_ = false;
    Node* node_ = nullptr;
};

}  // namespace qv
