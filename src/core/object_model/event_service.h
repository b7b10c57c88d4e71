#pragma once

#include <any>
#include <concepts>
#include <functional>

#include "core/object_model/event_type.h"
#include "core/object_model/owner.h"
#include "engine/scene/signal.h"

namespace qv {

class QVEntity;

/// Receives the entity that an event is about (null for SendIn) and the event's argument, which is mostly empty.
using QVEntityEvent = std::function<void(QVEntity* entity, const std::any& data)>;

/// The event bus of each world. Callbacks run in the order of their registration; one added during a delivery runs in
/// that delivery, and an exception ends it and reaches the sender.
namespace QVEventService {

/// Keeps a callback registered, in one world or both, until it dies.
struct [[nodiscard]] Registration {
    PerWorld<Subscription> subscriptions;
};

namespace detail {
using EventSignal = Signal<QVEntity*, const std::any&>;
/// The signal of one world's events of a type. Throws std::out_of_range for a number that is no event type.
EventSignal& SignalOf(int32_t world, EventType type);
}  // namespace detail

/// NONE_OWNER registers in both worlds. Entities use QVEntity::AddEventRegist. The callback is kept as it is, so that a
/// small lambda lies in its listener's own slot and a delivery calls it straight.
template <class Callback>
    requires std::invocable<Callback&, QVEntity*, const std::any&>
Registration RegisterCallBack(int32_t owner, EventType type, Callback callback) {
    Registration registration;
    for (const int32_t world : {CLIENT_OWNER, SERVER_OWNER}) {
        if (owner == world || owner == NONE_OWNER) {
            registration.subscriptions[world] = detail::SignalOf(world, type).Connect(callback);
        }
    }
    return registration;
}

void RemoveCallBack(Registration& registration);

/// Whether this application delivers the type: editor and entity events exist only in Studio.
bool IsDelivered(EventType type);

/// Delivers an event that is about no entity. NONE_OWNER reaches the client world, then the server world.
void SendIn(int32_t owner, EventType type, const std::any& data = {});
/// Delivers an event about an entity in that entity's world. Studio only, whatever the type.
void SendOut(EventType type, QVEntity& entity, const std::any& data = {});
/// The same in a given world.
void SendOut(int32_t owner, EventType type, QVEntity& entity, const std::any& data = {});

}  // namespace QVEventService
}  // namespace qv
