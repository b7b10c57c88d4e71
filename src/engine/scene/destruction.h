#pragma once

#include <memory>

namespace qv {

class Component;
class Node;

/// Keeps a dead object's memory until the frame ends, so that pointers taken during the frame stay safe to follow.
void FreeAtEndOfFrame(std::shared_ptr<void> object);

void DestroyAtEndOfFrame(Node& node);
void DestroyAtEndOfFrame(Component& component);

/// Destroys and frees what is queued, and whatever that queues in turn. The frame loop's last step.
void FinishDestruction();

}  // namespace qv
