#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include "core/object_model/entity.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/properties/component_schema.h"
#include "engine/base/registrants.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_prefab.h"
#include "net/room/input_msg_system.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"

// Every registry of the program refuses a key that a second module registers, and the error names both modules.
// The allow list of map code, which is Lua, refuses a name listed twice in the same way (tests/lua/sandbox_test.lua).

namespace qv {
namespace {

/// Numbers and names that no shipped class, component, event or message has.
constexpr int16_t kFreeClass = 30001;
constexpr int32_t kFreeComponent = 30002;
constexpr auto kFreeMessage = static_cast<MsgType>(30003);
constexpr auto kFreeEvent = static_cast<QVEventType>(30004);

/// Two bases of the class tree that claim one number.
class FirstClashing : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("FirstClashing", kFreeClass); }
};
class SecondClashing : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("SecondClashing", kFreeClass); }
};

/// Two classes that claim one name.
class FirstNamesake : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("Namesake", kFreeClass + 10); }
};
class SecondNamesake : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("Namesake", kFreeClass + 11); }
};

/// Binds one script function, or one member of every object, in a state of its own that lives as long as the test.
struct ScriptState {
    lua::State state{lua::StateType::Server};
    lua::Binder binder{state};
    ScriptApi api{binder};
};

struct Registry {
    const char* name;
    /// Registers the same key, once from each module; the second time must throw.
    std::function<void(int time)> registerKey;
    /// What the error says of the two registrants, where they are not the two modules.
    std::vector<std::string> registrants = {"first/module", "second/module"};
};

void ComponentNumbered(int32_t index, const char* name) {
    static std::vector<std::unique_ptr<ComponentSchema>> kept;
    static const char* declaredName;
    static int32_t declaredIndex;
    declaredName = name;
    declaredIndex = index;
    kept.push_back(std::make_unique<ComponentSchema>([](ComponentSchema& s) {
        s.name = declaredName;
        s.index = declaredIndex;
    }));
}

EventMeaning Event(QVEventType id, const char* name) {
    return {id, name, false, "", "a test's event"};
}

const Registry kRegistries[] = {
    {"server message handlers",
     [](int) { CmdProcessSystems::OnRaw(kFreeMessage, [](RecyclableByteBuffer&, int32_t) {}); }},
    {"client message handlers", [](int) { ClientCmdProcessSystem::OnRaw(kFreeMessage, [](RecyclableByteBuffer&) {}); }},
    {"class numbers",
     [](int time) { time == 0 ? RegisterEntityClass<FirstClashing>() : RegisterEntityClass<SecondClashing>(); }},
    {"class names",
     [](int time) { time == 0 ? RegisterEntityClass<FirstNamesake>() : RegisterEntityClass<SecondNamesake>(); }},
    {"component numbers",
     [](int time) { ComponentNumbered(kFreeComponent, time == 0 ? "FirstClashing" : "SecondClashing"); },
     {"FirstClashing", "SecondClashing"}},
    {"component names",
     [](int time) { ComponentNumbered(kFreeComponent + 1 + time, "Namesake"); },
     {std::to_string(kFreeComponent + 1), std::to_string(kFreeComponent + 2)}},
    {"event numbers",
     [](int time) {
         const EventMeaning event = Event(kFreeEvent, time == 0 ? "FirstClashing" : "SecondClashing");
         DeclareEvents({&event, 1});
     }},
    {"event names",
     [](int time) {
         const EventMeaning event =
             Event(static_cast<QVEventType>(static_cast<int>(kFreeEvent) + 1 + time), "Namesake");
         DeclareEvents({&event, 1});
     }},
    {"script functions",
     [](int) {
         static ScriptState scripts;
         scripts.api.Helper().Function("Clashing", [] { return 1; });
     }},
    {"members of objects",
     [](int) {
         static ScriptState scripts;
         scripts.api.Objects(QVObjectIndex).Method("Clashing", [](QVEntity&) { return 1; });
     }},
    {"interface components",
     [](int) { ui::RegisterPrefabComponent("Clashing", [](Node&, const ui::PrefabFields&) {}); }},
    {"scenes", [](int) { Scene::Register("clashing", [](Scene&) {}); }},
};

TEST(RegistryClashes, EveryRegistryRefusesASecondModuleNamingBoth) {
    for (const Registry& registry : kRegistries) {
        SCOPED_TRACE(registry.name);
        {
            const Registrants::Scope first("first/module");
            ASSERT_NO_THROW(registry.registerKey(0));
        }
        const Registrants::Scope second("second/module");
        try {
            registry.registerKey(1);
            ADD_FAILURE() << "a second registration was taken";
        } catch (const std::logic_error& clash) {
            for (const std::string& registrant : registry.registrants) {
                EXPECT_THAT(clash.what(), testing::HasSubstr(registrant));
            }
        }
    }
}

TEST(RegistryClashes, AModuleMayRegisterAgainAndOutsideTheModulesTheLaterReplaces) {
    const auto handle = [] {
        CmdProcessSystems::OnRaw(static_cast<MsgType>(30100), [](RecyclableByteBuffer&, int32_t) {});
    };
    {
        const Registrants::Scope scope("first/module");
        handle();
        EXPECT_NO_THROW(handle());
    }
    EXPECT_NO_THROW(handle());
    EXPECT_NO_THROW(ClientCmdProcessSystem::OnRaw(static_cast<MsgType>(30100), [](RecyclableByteBuffer&) {}));
}

}  // namespace
}  // namespace qv
