#include <gmock/gmock.h>

#include <set>

#include "app/modules/modules.h"
#include "core/object_model/entity_manager.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"

// A signal of an object stands for a numbered event that the program raises; the script reference gives the meaning
// of each, so a signal whose number no module declares is one that map authors find nowhere.

namespace qv {
namespace {

TEST(EventMeanings, EveryNumberThatASignalStandsForIsDeclared) {
    RegisterAllClasses();
    DeclareAllEvents();
    std::set<int> declared;
    for (const EventMeaning& event : EventMeanings()) declared.insert(static_cast<int>(event.id));
    for (const lua::StateType side : {lua::StateType::Server, lua::StateType::Local}) {
        lua::State state(side);
        lua::Binder binder(state);
        lua::BindValueTypes(binder);
        ScriptApi api(binder);
        BindAllScripts(api);
        int numbered = 0;
        for (const ObjectMember& member : api.Members().All()) {
            if (member.kind != ObjectMember::Kind::Event || member.eventNumber < 0) continue;
            ++numbered;
            EXPECT_TRUE(declared.contains(member.eventNumber))
                << member.function.name << " stands for event " << member.eventNumber << ", which nothing declares";
        }
        EXPECT_GT(numbered, 0);
    }
    QVEntityManager::ClearAllQVEntity();
}

}  // namespace
}  // namespace qv
