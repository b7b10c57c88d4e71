#include "core/object_model/event_service.h"

#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/runtime/app_service.h"

namespace qv::QVEventService {
namespace {

constexpr EventType kFirstGameEvent = EventTypeAddPlayer;

using EventTable = std::unordered_map<EventType, Signal<QVEntity*, const std::any&>>;

EventTable& GetEventDic(int32_t owner) {
    static PerWorld<EventTable> tables;
    return tables[owner];
}

template <class Action>
void ForEachWorld(int32_t owner, Action action) {
    for (const int32_t world : {CLIENT_OWNER, SERVER_OWNER}) {
        if (owner == world || owner == NONE_OWNER) action(world);
    }
}

void Deliver(int32_t owner, EventType type, QVEntity* entity, const std::any& data) {
    ForEachWorld(owner, [&](int32_t world) {
        const EventTable& table = GetEventDic(world);
        if (const auto found = table.find(type); found != table.end()) found->second.EmitIncludingNew(entity, data);
    });
}

}  // namespace

Registration RegisterCallBack(int32_t owner, EventType type, QVEntityEvent callback) {
    Registration registration;
    ForEachWorld(
        owner, [&](int32_t world) { registration.subscriptions[world] = GetEventDic(world)[type].Connect(callback); });
    return registration;
}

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
