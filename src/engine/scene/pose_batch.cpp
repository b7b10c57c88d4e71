#include "engine/scene/pose_batch.h"

#include <algorithm>

#include "engine/base/prefetch_lines.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"

namespace qv {
namespace {

/// Batches that live at once, one inside another's writes at most; more lists than that are not kept.
constexpr size_t kMostSpares = 4;

}  // namespace

PoseBatch::~PoseBatch() {
    Finish();
    if (writes_.capacity() > 0 && Spares().size() < kMostSpares) Spares().push_back(std::move(writes_));
}

std::vector<std::vector<PoseBatch::Write>>& PoseBatch::Spares() {
    static auto& spares = *new std::vector<std::vector<Write>>;
    return spares;
}

std::vector<PoseBatch::Write> PoseBatch::SpareWrites() {
    std::vector<std::vector<Write>>& spares = Spares();
    if (spares.empty()) {
        // A batch is made for one frame's writes, so its list would otherwise grow from nothing every time.
        constexpr size_t kSkeletonBones = 32;
        std::vector<Write> writes;
        writes.reserve(kSkeletonBones);
        return writes;
    }
    std::vector<Write> writes = std::move(spares.back());
    spares.pop_back();
    return writes;
}

void PoseBatch::SetLocalPositionAndRotation(Node& node, const Vector3& position, const Quaternion& rotation) {
    if (node.Place(position, rotation)) Add(node, NodeChange::Moved);
}

void PoseBatch::SetLocalScale(Node& node, const Vector3& scale) {
    if (!scale.IsFinite()) {
        node.ReportNotFinite();
    } else if (scale != node.localScale_) {
        node.localScale_ = scale;
        Add(node, NodeChange::Moved | NodeChange::Scaled);
    }
}

void PoseBatch::Add(Node& node, NodeChange changes) {
    node.changedAt_ = Node::NextChangeCount();
    if (!root_) root_ = &node;
    if (writes_.capacity() == 0) writes_ = SpareWrites();
    const Node* known = &node;
    while (known && known != root_ && !known->batchPath_) known = known->parent_;
    if (!known) {
        Finish();
        node.MarkStale(changes, node, false);
        return;
    }
    writes_.push_back({&node, changes});
    rewritten_ = rewritten_ || node.batchWritten_;
    node.batchWritten_ = true;
    for (Node* on = &node; on != known; on = on->parent_) on->batchPath_ = true;
    root_->batchPath_ = true;
}

void PoseBatch::Finish() {
    if (writes_.empty()) return;
    if (Repeats()) {
        ForgetWrites();
        writes_.clear();
        rewritten_ = false;
        nextWrite_ = 0;
        return;
    }
    if (record_) {
        // Taken before anyone is told, so that a watcher that changed the tree would keep the record from counting.
        record_->frame = Clock::FrameCount();
        record_->shape = Node::ReshapeCount();
        record_->told.clear();
    }
    const bool follows = FollowsKeptWalk();
    // A watcher that throws while it is told leaves a walk half recorded, which must not be followed, a record half
    // made, and writes whose nodes may still carry the batch's marks, which the destructor must not finish again.
    if (walk_) walk_->valid_ = false;
    // The end is marked by a flag rather than by counting the exceptions under way, which asks the C++ library in
    // every batch: after the sleep between frames its code lies on pages that the frame has not touched.
    struct Ending {
        PoseBatch& batch;
        bool reached = false;
        ~Ending() {
            if (reached) return;
            batch.ForgetWrites();
            batch.writes_.clear();
            batch.rewritten_ = false;
            batch.nextWrite_ = 0;
            // Nor may a later batch of the frame take the half-told one for a whole one that it repeats.
            if (batch.record_) batch.record_->frame = -1;
        }
    } ending{*this};
    std::vector<Call> later;
    if (follows) {
        FollowKeptWalk();
    } else {
        if (walk_) {
            walk_->root_ = root_;
            walk_->shape_ = Node::ReshapeCount();
            walk_->writes_.assign(writes_.begin(), writes_.end());
            walk_->steps_.clear();
            walk_->calls_.clear();
        }
        Walk(*root_, {}, later, false, 0);
    }
    // The record takes the writes, and the batch keeps the record's old room for its next ones.
    if (record_) std::swap(record_->writes, writes_);
    writes_.clear();
    rewritten_ = false;
    nextWrite_ = 0;
    if (follows) {
        for (auto call = walk_->calls_.begin() + walk_->laterCalls_; call != walk_->calls_.end(); ++call) {
            Tell(*call->component, call->changes, *call->origin);
        }
    } else {
        // The walk tells at once whatever the first write reaches, which comes first in any case; the rest follow in
        // the order of the first write that reaches each, and within one write in the order of its own walk.
        std::ranges::stable_sort(later, {}, &Call::write);
        if (walk_) {
            walk_->laterCalls_ = static_cast<uint32_t>(walk_->calls_.size());
            for (const Call& call : later) walk_->calls_.push_back({call.component, call.origin, call.changes});
        }
        for (const Call& call : later) Tell(*call.component, call.changes, *call.origin);
    }
    // A watcher that changed the tree while it was told leaves the next batch to walk the tree as it is now.
    if (walk_) walk_->valid_ = walk_->shape_ == Node::ReshapeCount();
    ending.reached = true;
}

void PoseBatch::Prefetch(const Node& node) {
    PrefetchLines(&node.worldIsStale_, &node.localScale_ + 1, true);
}

bool PoseBatch::FollowsKeptWalk() const {
    return walk_ && walk_->valid_ && walk_->root_ == root_ && walk_->shape_ == Node::ReshapeCount() &&
           std::ranges::equal(writes_, walk_->writes_, [](const Write& write, const Write& kept) {
               return write.node == kept.node && write.changes == kept.changes;
           });
}

void PoseBatch::FollowKeptWalk() {
    // With the same writes in the same tree, every choice of the walk but one comes out as it did: whether it goes into
    // a subtree that nothing in hears, which it does only to mark fresh world poses stale. Below a node that it found
    // stale there are none, so those are not even looked at: a world pose is worked out from its parent's, which
    // that makes fresh first. One worked out there while the walk is under way, by a watcher that it told, comes from
    // the poses that the writes left, and is what a walk that marked it stale would have it work out again later.
    std::vector<PoseBatchWalk::Step>& steps = walk_->steps_;
    const std::vector<PoseBatchWalk::Call>& calls = walk_->calls_;
    for (uint32_t i = 0; i < steps.size();) {
        PoseBatchWalk::Step& step = steps[i];
        if (step.optional && (steps[step.parent].foundStale || step.node->worldIsStale_)) {
            i = step.end;
            continue;
        }
        Node& node = *step.node;
        step.foundStale = node.worldIsStale_;
        node.batchPath_ = false;
        node.batchWritten_ = false;
        if (step.moved) node.worldIsStale_ = true;
        const uint32_t lastCall = i + 1 < steps.size() ? steps[i + 1].firstCall : walk_->laterCalls_;
        for (uint32_t c = step.firstCall; c < lastCall; ++c) {
            if (!calls[c].component->destroyed_) Tell(*calls[c].component, calls[c].changes, *calls[c].origin);
        }
        ++i;
    }
}

bool PoseBatch::Repeats() const {
    if (!record_ || record_->frame != Clock::FrameCount() || record_->shape != Node::ReshapeCount()) return false;
    const std::vector<PoseBatchRecord::Written>& earlier = record_->writes;
    NodeChange changes = NodeChange::None;
    size_t at = 0;
    for (const Write& write : writes_) {
        // A skeleton's writers both go through its bones in the order of its walk, so the search rarely starts over.
        if (at >= earlier.size() || earlier[at].node != write.node) {
            at = static_cast<size_t>(std::ranges::find(earlier, write.node, &PoseBatchRecord::Written::node) -
                                     earlier.begin());
            if (at == earlier.size()) return false;
        }
        // A stale node has only stale nodes below it: nobody has read a world pose there since it was told.
        if (!HasAll(earlier[at].changes, write.changes) || !write.node->worldIsStale_) return false;
        changes = changes | write.changes;
        ++at;
    }
    // With the tree as it was, this walk would tell some of those that the earlier one told, of no more than it did.
    return std::ranges::all_of(record_->told, [changes](const Component* component) {
        return component->destroyed_ || component->AwaitsUpdate(changes);
    });
}

void PoseBatch::ForgetWrites() {
    for (const Write& write : writes_) {
        write.node->batchWritten_ = false;
        // A watcher that failed may have taken a written node out of the tree on its way.
        for (Node* on = write.node; on && on->batchPath_; on = on->parent_) {
            on->batchPath_ = false;
            if (on == root_) break;
        }
    }
}

void PoseBatch::Tell(Component& component, NodeChange changes, Node& origin) {
    if (record_) record_->told.push_back(&component);
    component.OnNodeChanged(changes, origin);
}

void PoseBatch::Reach::Add(uint32_t write, Node& node, NodeChange more) {
    first = std::min(first, write);
    nearest = &node;
    changes = changes | more;
}

void PoseBatch::TakeWrites(Node& node, Reaches& reaches) {
    const auto take = [&](uint32_t i) {
        const NodeChange changes = writes_[i].changes;
        reaches.all.Add(i, node, changes);
        reaches.free.Add(i, node, changes);
        if (HasAny(changes, NodeChange::Scaled)) {
            reaches.scaled.Add(i, node, changes);
        } else {
            reaches.plainFree = true;
        }
    };
    if (rewritten_) {
        for (uint32_t i = 0; i < writes_.size(); ++i) {
            if (writes_[i].node == &node) take(i);
        }
        return;
    }
    // Each node written has one write, most often the one after the write that the walk took last.
    uint32_t i = nextWrite_;
    if (i >= writes_.size() || writes_[i].node != &node) {
        i = static_cast<uint32_t>(std::ranges::find(writes_, &node, &Write::node) - writes_.begin());
    }
    take(i);
    nextWrite_ = i + 1;
}

uint32_t PoseBatch::AddStep(Node& node, uint32_t parent, bool moved, bool optional) {
    const auto step = static_cast<uint32_t>(walk_->steps_.size());
    walk_->steps_.push_back(
        {&node, 0, static_cast<uint32_t>(walk_->calls_.size()), std::min(parent, step), moved, optional, false});
    return step;
}

void PoseBatch::Walk(Node& node, Reaches reaches, std::vector<Call>& later, bool optional, uint32_t parent) {
    const uint32_t step = walk_ ? AddStep(node, parent, false, optional) : 0;
    node.batchPath_ = false;
    if (std::exchange(node.batchWritten_, false)) TakeWrites(node, reaches);
    if (reaches.all.first == Reach::kNone) {
        // Above every write: nothing here has moved, so the walk only goes on down to the writes.
        for (Node* child = node.children_.First(); child; child = child->next_) {
            if (child->batchPath_) Walk(*child, reaches, later, false, step);
        }
        if (walk_) walk_->steps_[step].end = static_cast<uint32_t>(walk_->steps_.size());
        return;
    }
    if (walk_) walk_->steps_[step].moved = true;
    node.worldIsStale_ = true;
    if (HasAny(reaches.all.changes, node.watchedHere_)) {
        // As `Node::Notify`: a carrier here takes the plain moves from above and from this node for its riders.
        if (reaches.plainFree && node.CarriesHere()) {
            reaches.free = reaches.scaled;
            reaches.plainFree = false;
            reaches.carried = true;
        }
        for (const auto& component : node.components_) {
            if (component->destroyed_) continue;
            const Reach* reach = nullptr;
            if (HasAny(component->watched_, NodeChange::Moved)) {
                reach = component->carrying_ == Carrying::Rider ? &reaches.free : &reaches.all;
            } else if (HasAny(component->watched_, NodeChange::Scaled)) {
                reach = &reaches.scaled;
            }
            if (!reach || reach->first == Reach::kNone) continue;
            if (reach->first == 0) {
                if (walk_) walk_->calls_.push_back({component.get(), reach->nearest, reach->changes});
                Tell(*component, reach->changes, *reach->nearest);
            } else {
                later.push_back({reach->first, component.get(), reach->nearest, reach->changes});
            }
        }
    }
    for (Node* child = node.children_.First(); child; child = child->next_) {
        // Wherever a walk from one of the writes would go, and on toward later writes.
        const bool watched =
            HasAny(reaches.free.changes, child->watchedBelow_) || (reaches.carried && child->moveWatchersBelow_ > 0);
        const bool needed = child->batchPath_ || watched;
        if (needed || !child->worldIsStale_) {
            Walk(*child, reaches, later, !needed, step);
        } else if (walk_) {
            ListUnvisited(*child, step);
        }
    }
    if (walk_) walk_->steps_[step].end = static_cast<uint32_t>(walk_->steps_.size());
}

void PoseBatch::ListUnvisited(Node& node, uint32_t parent) {
    // Nothing in it hears and no write lies in it, so a later walk only marks stale what it finds fresh, from the top:
    // a stale node has only stale nodes below it.
    const uint32_t step = AddStep(node, parent, true, true);
    for (Node* child = node.children_.First(); child; child = child->next_) ListUnvisited(*child, step);
    walk_->steps_[step].end = static_cast<uint32_t>(walk_->steps_.size());
}

}  // namespace qv
