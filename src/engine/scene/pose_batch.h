#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace qv {

class Node;

/// What a finished pose batch told, kept by whoever writes the same nodes again later in the frame: the skeleton's
/// animator, whose bones the retargeting then shifts.
struct PoseBatchRecord {
    /// A write that changed its node.
    struct Written {
        Node* node;
        NodeChange changes;
    };

    int64_t frame = -1;           ///< When it was finished.
    uint64_t shape = 0;           ///< `Node`'s count of changes to the tree, its components and what they watch, then.
    std::vector<Written> writes;  ///< In the order in which they were made.
    /// Every component that it told, once each.
    std::vector<Component*> told;
};

/// The walk of a finished pose batch as a list, kept by a writer that makes the same writes in every frame, such as a
/// skeleton's animator. While the tree, its components and what they watch are as they were, a batch with the same
/// writes as the one that made the list would reach the same nodes and tell the same components of the same changes
/// in the same order; it follows the list instead of the tree. Whether a node that nothing below watches is visited
/// still follows whether its world pose is fresh then, as in a walk.
class PoseBatchWalk {
    friend class PoseBatch;

    /// A node that the walk may visit, in the order of the walk.
    struct Step {
        Node* node;
        uint32_t end;        ///< The index after the steps of its subtree.
        uint32_t firstCall;  ///< Its calls in `calls_` run up to the next step's, made when it is visited.
        uint32_t parent;     ///< The step of its parent; the first step's own index.
        bool moved;          ///< A write at or above it has moved it, so its world pose is marked stale.
        bool optional;       ///< It is on the way to no write and nothing at or below it hears: visited while fresh.
        bool foundStale;     ///< Whether it was stale when the walk that follows the list last came to it.
    };

    struct Call {
        Component* component;
        Node* origin;
        NodeChange changes;
    };

    Node* root_ = nullptr;
    /// `Node`'s count of changes to the tree when it was made; none since, or it is not followed.
    uint64_t shape_ = 0;
    bool valid_ = false;
    std::vector<PoseBatchRecord::Written> writes_;
    std::vector<Step> steps_;
    /// Those made at the steps, then from `laterCalls_` on those that come after the walk.
    std::vector<Call> calls_;
    uint32_t laterCalls_ = 0;
};

/// Local poses written to many nodes below one node, such as the bones of a skeleton, whose watchers are told in one
/// walk of the subtree at `Finish` instead of one walk below each node written. Each watcher that a write in turn
/// would have told hears once: of every change that those writes would have told it, with the nearest of their
/// nodes above it as the origin, and in the order of the first write that would have reached it. `HasChanged` counts
/// each write when it is made. Until `Finish` the world poses of the nodes written and below them are not to be read:
/// they are marked stale only then. Main thread only, with nothing else changing the tree in between.
///
/// Given a record, a batch tells nothing at all when its walk could only repeat what the recorded batch told in the
/// same frame: when each of its writes moves a node that that batch wrote, no more than that batch changed it, and
/// that node is still stale (so everything below it is); when nothing has changed in the tree, its components or what
/// they watch since; and when every component that that batch told says that it still waits with what it heard
/// (`Component::AwaitsUpdate`). Otherwise it walks, and keeps what it told in the record.
class PoseBatch {
public:
    /// A node written outside `root` is told at once, after the writes before it. Given a walk, the batch follows it
    /// where it can and otherwise keeps its own in it.
    explicit PoseBatch(Node& root, PoseBatchRecord* record = nullptr, PoseBatchWalk* walk = nullptr)
        : root_(&root), record_(record), walk_(walk) {}
    /// The root is the first node written.
    PoseBatch() = default;
    PoseBatch(const PoseBatch&) = delete;
    PoseBatch& operator=(const PoseBatch&) = delete;
    ~PoseBatch();

    /// As `Node::SetLocalPositionAndRotation`, and so are values that are not finite.
    void SetLocalPositionAndRotation(Node& node, const Vector3& position, const Quaternion& rotation);
    /// As `Node::SetLocalScale`.
    void SetLocalScale(Node& node, const Vector3& scale);

    /// Tells every watcher of the writes so far; the batch may then be used again.
    void Finish();

    /// Asks for the lines of a node that a write of its local pose reads and marks, ahead of the write.
    static void Prefetch(const Node& node);

private:
    /// One write that changed its node, in the order of the writes.
    using Write = PoseBatchRecord::Written;

    /// The earliest and the nearest of some of the writes at and above a node, and their changes.
    struct Reach {
        static constexpr uint32_t kNone = UINT32_MAX;
        Node* nearest = nullptr;
        uint32_t first = kNone;
        NodeChange changes = NodeChange::None;

        void Add(uint32_t write, Node& node, NodeChange more);
    };

    /// What the writes at and above a node bring to it: all of them; those that no carrier has taken, which are all
    /// that riders hear; and the changes of scale, which no carrier takes.
    struct Reaches {
        Reach all;
        Reach free;
        Reach scaled;
        bool plainFree = false;  ///< `free` holds a plain move, which a carrier would take.
        bool carried = false;    ///< A carrier above has taken a plain move.
    };

    /// One call of `OnNodeChanged` that is due after those of earlier writes.
    struct Call {
        uint32_t write;
        Component* component;
        Node* origin;
        NodeChange changes;
    };

    void Add(Node& node, NodeChange changes);
    /// Whether the record's batch has told everything that the walk would.
    bool Repeats() const;
    /// Clears what the writes marked on their way to the root.
    void ForgetWrites();
    void Tell(Component& component, NodeChange changes, Node& origin);
    /// The lists of writes that ended batches have left, main thread only as batches are: an animator and a
    /// retargeting each make a batch in every frame, which would otherwise take a block from the heap and give it back.
    static std::vector<std::vector<Write>>& Spares();
    /// An empty list of writes with room for a skeleton's, one of `Spares` if there is one.
    static std::vector<Write> SpareWrites();
    /// `optional` as `PoseBatchWalk::Step::optional`; a walk that is kept lists the nodes that it visits, and below a
    /// node that it moves, those that it would visit were they fresh.
    void Walk(Node& node, Reaches reaches, std::vector<Call>& later, bool optional, uint32_t parent);
    /// Lists a stale subtree that nothing in hears, which a later walk visits only as far as it finds fresh nodes.
    void ListUnvisited(Node& node, uint32_t parent);
    /// Adds a step to the kept walk and returns its index.
    uint32_t AddStep(Node& node, uint32_t parent, bool moved, bool optional);
    /// Whether the kept walk is that of these writes in the tree as it is.
    bool FollowsKeptWalk() const;
    /// Does what the kept walk lists.
    void FollowKeptWalk();
    /// Adds the writes of a node that has been written to what reaches it.
    void TakeWrites(Node& node, Reaches& reaches);

    Node* root_ = nullptr;
    PoseBatchRecord* record_ = nullptr;
    PoseBatchWalk* walk_ = nullptr;
    std::vector<Write> writes_;
    /// Some node has been written more than once.
    bool rewritten_ = false;
    /// Where the walk looks first for the write of the next node written: a skeleton's writes come parents first, in
    /// the order of its walk, so the search that finds the others is rarely needed.
    uint32_t nextWrite_ = 0;
};

}  // namespace qv
