#include "engine/physics/element.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/internal/prefetch.h"
#include "engine/scene/node.h"

namespace qv::physics {
namespace {

/// One for each stage. An element that is freed while it waits leaves an empty place, so that the others keep theirs.
std::array<std::vector<Element*>, 2>& Queues() {
    static auto& queues = *new std::array<std::vector<Element*>, 2>;
    return queues;
}

/// The size of the commonest elements: the fields that their `PrefetchSync` reads lie within it.
constexpr size_t kElementBytes = std::max(
    {sizeof(Body), sizeof(BoxCollider), sizeof(SphereCollider), sizeof(CapsuleCollider), sizeof(MeshCollider)});

/// The element that syncs `place` places after the first of the queue of `stage`, the later queues' included; null if
/// there is none, or if it has been freed.
const Element* Waiting(size_t stage, size_t place) {
    for (const std::vector<Element*>& queue : std::span(Queues()).subspan(stage)) {
        if (place < queue.size()) return queue[place];
        place -= queue.size();
    }
    return nullptr;
}

}  // namespace

void SyncTransforms() {
    // What waits here has mostly changed since the frame's last step, and after the sleep between frames it is all
    // cold: a sync reaches its records one pointer after another, and would wait on each in turn. So before each sync
    // the element three on is asked for, what the one two on will reach from its element, and what the next one will
    // reach from those, each of which has come by then.
    const auto askAhead = [](size_t stage, size_t next) {
        if (const Element* element = Waiting(stage, next + 2)) internal::Prefetch(element, kElementBytes);
        if (const Element* element = Waiting(stage, next + 1)) element->PrefetchSync(0);
        if (const Element* element = Waiting(stage, next)) element->PrefetchSync(1);
    };
    askAhead(0, 0);
    for (size_t stage = 0; stage < Queues().size(); ++stage) {
        std::vector<Element*>& queue = Queues()[stage];
        // A sync may queue more, which this loop reaches too. A destroyed element, whose memory lasts until the end of
        // the frame, is no longer active and syncs nothing.
        for (size_t i = 0; i < queue.size(); ++i) {
            askAhead(stage, i + 1);
            if (Element* element = queue[i]) {
                element->queueIndex_ = Element::kNotQueued;
                try {
                    element->SyncNow();
                } catch (...) {
                    // Those reached leave the queue, whose places no longer name them, and the rest keep theirs.
                    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(i + 1));
                    for (size_t place = 0; place < queue.size(); ++place) {
                        if (queue[place]) queue[place]->queueIndex_ = static_cast<int32_t>(place);
                    }
                    throw;
                }
            }
        }
        queue.clear();
    }
}

Element::~Element() {
    if (queueIndex_ != kNotQueued) Queues()[static_cast<size_t>(stage_)][static_cast<size_t>(queueIndex_)] = nullptr;
}

void Element::Invalidate() {
    if (!IsActiveAndEnabled()) {
        return;
    }
    stale_ = true;
    if (queueIndex_ == kNotQueued) {
        std::vector<Element*>& queue = Queues()[static_cast<size_t>(stage_)];
        queueIndex_ = static_cast<int32_t>(queue.size());
        queue.push_back(this);
    }
}

void Element::InvalidateAllOn(Node& node) {
    for (Element* element : node.GetComponents<Element>()) element->Invalidate();
}

void Element::SyncNow() {
    if (std::exchange(stale_, false) && IsActiveAndEnabled()) {
        Sync();
    }
}

const std::vector<Handle<ContactListener>>& Element::NodeListeners() {
    if (!std::exchange(listenersKnown_, true)) {
        listeners_.clear();
        listenedTo_ = false;
        for (ContactListener* listener : GetNode().GetComponents<ContactListener>()) {
            listeners_.emplace_back(*listener);
            listenedTo_ = listenedTo_ || listener->IsActiveAndEnabled();
        }
    }
    return listeners_;
}

bool Element::IsListenedTo() {
    // A listener that starts or stops working, or goes, has the list filled again.
    NodeListeners();
    return listenedTo_;
}

void Element::ForgetListenersOn(Node& node) {
    for (Element* element : node.GetComponents<Element>()) element->listenersKnown_ = false;
}

Body* Element::FindBody() const {
    for (Node* node = &GetNode(); node; node = node->Parent()) {
        if (Body* body = node->GetComponent<Body>(); body && body->IsActiveAndEnabled()) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace qv::physics
