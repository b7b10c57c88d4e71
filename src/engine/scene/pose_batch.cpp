#include "engine/scene/pose_batch.h"

#include <algorithm>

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
    std::vector<Call> later;
    Walk(*root_, {}, later);
    // The record takes the writes, and the batch keeps the record's old room for its next ones.
    if (record_) std::swap(record_->writes, writes_);
    writes_.clear();
    rewritten_ = false;
    nextWrite_ = 0;
    // The walk tells at once whatever the first write reaches, which comes first in any case; the rest follow in the
    // order of the first write that reaches each, and within one write in the order of its own walk.
    std::ranges::stable_sort(later, {}, &Call::write);
    for (const Call& call : later) Tell(*call.component, call.changes, *call.origin);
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
        for (Node* on = write.node; on->batchPath_; on = on->parent_) {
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

void PoseBatch::Walk(Node& node, Reaches reaches, std::vector<Call>& later) {
    node.batchPath_ = false;
    if (std::exchange(node.batchWritten_, false)) TakeWrites(node, reaches);
    if (reaches.all.first == Reach::kNone) {
        // Above every write: nothing here has moved, so the walk only goes on down to the writes.
        for (Node* child = node.children_.First(); child; child = child->next_) {
            if (child->batchPath_) Walk(*child, reaches, later);
        }
        return;
    }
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
        if (child->batchPath_ || !child->worldIsStale_ || watched) Walk(*child, reaches, later);
    }
}

}  // namespace qv
