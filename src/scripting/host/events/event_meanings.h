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

/// Every event that the program raises, by number.
std::span<const EventMeaning> EventMeanings();

}  // namespace qv
