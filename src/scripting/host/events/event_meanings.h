#pragma once

#include <span>
#include <string_view>

#include "scripting/host/events/event_type.h"

namespace qv {

/// What one numbered event tells the scripts that hear it, for the reference.
struct EventMeaning {
    QVEventType id;
    std::string_view name;
    /// Whether it is raised under the keyed form, `EventManager.ConcatKey(number, first value)`.
    bool keyed;
    /// The values after the number, in order, with their units.
    std::string_view values;
    std::string_view meaning;
};

/// Enters a folder's numbered events in the table of those that the program raises, from its module. Declaring an
/// event again from the same module changes nothing; a number or a name that another module has declared throws
/// std::logic_error, naming both.
void DeclareEvents(std::span<const EventMeaning> events);

/// The events that the host raises itself: the object tree's, the scripts' start and sleep, an object's loaded asset
/// and a reference being cleared. Every folder above declares those that it raises from its own module.
std::span<const EventMeaning> HostEvents();

/// Every event that has been declared, in the order of declaration.
std::span<const EventMeaning> EventMeanings();

}  // namespace qv
