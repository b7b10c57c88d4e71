/*
 * Puts destruction off to the last step of a frame. One queue holds handles to nodes and
 * components still to be destroyed, the other owns dead objects until their memory may go.
 * Destroying a node feeds the second queue.
 */
#include "engine/scene/destruction.h"

#include <variant>
#include <vector>

#include "engine/base/lasting.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

struct Queues {
    std::vector<std::variant<Handle<Node>, Handle<Component>>> doomed;
    std::vector<std::shared_ptr<void>> dead;
};

// Never destroyed: at exit, the destructors of what it holds could outlive the services that they call.
constinit Lasting<Queues> queues;

Queues& TheQueues() {
    return queues.value;
}

}  // namespace

void FreeAtEndOfFrame(std::shared_ptr<void> object) {
    TheQueues().dead.push_back(std::move(object));
}

void DestroyAtEndOfFrame(Node& node) {
    TheQueues().doomed.emplace_back(Handle(node));
}

void DestroyAtEndOfFrame(Component& component) {
    TheQueues().doomed.emplace_back(Handle(component));
}

void FinishDestruction() {
    Queues& queues = TheQueues();
    const auto destroy = [](const auto& handle) {
        if (handle) {
            handle->DestroyImmediate();
        }
    };
    while (!queues.doomed.empty() || !queues.dead.empty()) {
        // The batch is moved out first, so callbacks can queue more while it runs. A target that
        // is already gone has a null handle and is skipped.
        for (const auto& doomed : std::exchange(queues.doomed, {})) {
            std::visit(destroy, doomed);
        }
        // Memory is kept for another round if destroying has queued more, since those callbacks
        // may still follow pointers to the dead.
        if (queues.doomed.empty()) {
            for (auto& object : std::exchange(queues.dead, {})) {
                object.reset();
            }
        }
    }
}

}  // namespace qv
