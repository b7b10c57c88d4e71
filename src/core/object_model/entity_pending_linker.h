#pragma once

#include <cstdint>
#include <functional>

namespace qv {

class QVEntity;

using QVEntityCreateFinishEvent = std::function<void(int32_t linkGuid)>;

/// Callbacks that wait for an entity that has not woken yet, such as those of a joint whose target loads after it.
namespace EntityPendingLinker {

/// Waits for the GUID in the waiter's world. A waiter has one callback per GUID, which dies with it.
void AddLink(QVEntity& waiter, int32_t targetGuid, QVEntityCreateFinishEvent callback);
/// Runs and forgets what waits for this entity, in the order added. A callback may wait again.
void ExecuteLink(const QVEntity* entity);
void Clean();

}  // namespace EntityPendingLinker
}  // namespace qv
