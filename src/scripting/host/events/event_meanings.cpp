/*
 * Keeps one table, for the whole process, of the numbered events that modules declare, with a text
 * for each. DeclareEvents checks number and name separately before it adds an event, and
 * EventMeanings shows the result. The host's own rows enter that table only when they are passed
 * to DeclareEvents like any others.
 */
#include "scripting/host/events/event_meanings.h"

#include <string>
#include <vector>

#include "engine/base/registrants.h"

namespace qv {
namespace {

using Id = QVEventType;

// #id makes the name from the enumerator itself, so the two cannot drift apart.
#define QV_EVENT(id, keyed, values, meaning) \
    { Id::id, #id, keyed, values, meaning }

constexpr EventMeaning kMeanings[] = {
    QV_EVENT(QV_EVENT_OnObjChildAdded, false, "parent, child", "an object that a script watches got a child"),
    QV_EVENT(QV_EVENT_OnObjChildRemoved, false, "parent, child", "an object that a script watches lost a child"),
    QV_EVENT(QV_EVENT_OnObjAncestryChanged, false, "object, new parent", "it or an ancestor moved"),
    QV_EVENT(QV_EVENT_OnObjDescendantAdded, false, "ancestor, descendant", "a descendant arrived"),
    QV_EVENT(QV_EVENT_OnObjDescendantRemoved, false, "ancestor, descendant", "a descendant left"),
    QV_EVENT(QV_EVENT_CLEAR_REFERENCE, false, "object", "an object is being destroyed"),
    QV_EVENT(Lua_EVENT_ListenChildAddByChangeName, false, "parent, child", "a child of an object was renamed"),
    QV_EVENT(Lua_EVENT_ObjectAssetLoaded, false, "object", "an object's asset has loaded"),
    QV_EVENT(Lua_Event_Server_DoWorkSpace, false, "", "the server's workspace scripts have started"),
    QV_EVENT(Lua_Event_Server_DoServerService, false, "", "the ServerLogic scripts have started"),
    QV_EVENT(Lua_Event_Client_DoReplicatedFirst, false, "", "the ClientfirstLogic scripts have started"),
    QV_EVENT(Lua_Event_Client_DoStarterPack, false, "", "the starter pack's scripts have started"),
    QV_EVENT(Lua_Event_Client_DoStarterUi, false, "", "the game interface's scripts have started"),
    QV_EVENT(Lua_Event_Client_DoClientStarterCharacter, false, "", "the character's scripts have started"),
    QV_EVENT(lua_EVENT_CLEAR_LUASCRIPTLUAEVENT, false, "script", "a script fell asleep, and its handlers end"),
};

#undef QV_EVENT

struct Declared {
    std::vector<EventMeaning> events;
    Claims<int16_t> numbers{"event number"};
    Claims<std::string> names{"event name"};
};

Declared& TheEvents() {
    // Built at the first call, so a declaration made during static initialisation finds it ready.
    static Declared declared;
    return declared;
}

}  // namespace

void DeclareEvents(std::span<const EventMeaning> events) {
    Declared& declared = TheEvents();
    for (const EventMeaning& event : events) {
        const auto number = static_cast<int16_t>(event.id);
        // Must be read before Claim: afterwards the number is always found, and no event would be
        // added.
        const bool known = declared.numbers.Find(number) != nullptr;
        // Each claim records the other half, the name for a number and the number for a name. A
        // claim that throws leaves the event out of the list.
        declared.numbers.Claim(number, std::string(event.name));
        declared.names.Claim(std::string(event.name), std::to_string(number));
        if (!known) declared.events.push_back(event);
    }
}

std::span<const EventMeaning> HostEvents() {
    return kMeanings;
}

std::span<const EventMeaning> EventMeanings() {
    // The span views the vector itself, so a later DeclareEvents that makes it grow can leave the
    // span dangling; fetch it again after declaring.
    return TheEvents().events;
}

}  // namespace qv
