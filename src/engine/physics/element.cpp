#include "engine/physics/element.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/contact_listener.h"
#include "engine/scene/node.h"

namespace qv::physics {
namespace {

/// One for each stage.
std::array<std::vector<Handle<Element>>, 2>& Queues() {
    static auto& queues = *new std::array<std::vector<Handle<Element>>, 2>;
    return queues;
}

}  // namespace

void SyncTransforms() {
    for (std::vector<Handle<Element>>& queue : Queues()) {
        for (size_t i = 0; i < queue.size(); ++i) {
            if (Element* element = queue[i].Get()) {
                element->queued_ = false;
                element->SyncNow();
            }
        }
        queue.clear();
    }
}

void Element::Invalidate() {
    if (!IsActiveAndEnabled()) {
        return;
    }
    stale_ = true;
    if (!std::exchange(queued_, true)) {
        Queues()[static_cast<size_t>(stage_)].emplace_back(this);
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
