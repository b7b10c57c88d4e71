#include "core/object_model/event_service.h"

#include <array>
#include <stdexcept>
#include <string>

#include "core/object_model/entity.h"
#include "core/runtime/app_service.h"

namespace qv::QVEventService {
namespace {

constexpr EventType kFirstGameEvent = EventTypeAddPlayer;

using detail::EventSignal;

/// A world's events by number, the editor's first and the game's after them: the few that every frame sends lie
/// side by side, and finding one reads no more than its own slot.
using EventTable = std::array<EventSignal, kEditorEventEnd + (kGameEventEnd - kFirstGameEvent)>;

/// Made before any code runs, so that no call asks whether it exists yet.
constinit PerWorld<EventTable> tables;

}  // namespace

EventSignal& detail::SignalOf(int32_t owner, EventType type) {
    const bool isGame = type >= kFirstGameEvent && type < kGameEventEnd;
    if (!isGame && (type < 0 || type >= kEditorEventEnd)) {
        throw std::out_of_range("no event of type " + std::to_string(type));
    }
    return tables[owner][isGame ? kEditorEventEnd + (type - kFirstGameEvent) : type];
}

namespace {

template <class Action>
void ForEachWorld(int32_t owner, Action action) {
    for (const int32_t world : {CLIENT_OWNER, SERVER_OWNER}) {
        if (owner == world || owner == NONE_OWNER) action(world);
    }
}

void Deliver(int32_t owner, EventType type, QVEntity* entity, const std::any& data) {
    ForEachWorld(owner, [&](int32_t world) { detail::SignalOf(world, type).EmitIncludingNew(entity, data); });
}

}  // namespace

void RemoveCallBack(Registration& registration) {
    registration = {};
}

bool IsDelivered(EventType type) {
    return type >= kFirstGameEvent || CoreFunction::IsStudioAppType();
}

void SendIn(int32_t owner, EventType type, const std::any& data) {
    if (IsDelivered(type)) Deliver(owner, type, nullptr, data);
}

void SendOut(EventType type, QVEntity& entity, const std::any& data) {
    SendOut(entity.owner, type, entity, data);
}

void SendOut(int32_t owner, EventType type, QVEntity& entity, const std::any& data) {
    if (CoreFunction::IsStudioAppType()) Deliver(owner, type, &entity, data);
}

}  // namespace qv::QVEventService
