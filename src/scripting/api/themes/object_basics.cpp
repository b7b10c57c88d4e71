/*
 * Gives scripts the World table and what objects carry: properties, tree searches, tags and
 * events. BindObjectBasics is the entry and hands each part to a binder function. World works on
 * the Lua state's current world, while the event subscriptions take the world from the entity's
 * owner. The Changed event rests on one set of watched objects for the whole process: subscribing
 * adds to it, and a hook on marked properties reads it to decide whether to raise the event. A
 * class that cannot be made and a nil parent are reported by throwing std::invalid_argument.
 */
#include <fmt/format.h>

#include <set>
#include <stdexcept>

#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/tag_service.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;
using lua::Defaults;
using Entities = lua::Array<QVEntity*>;

/// The event under which the object layer hears of a watched object's changes.
constexpr const char* kPropertyChanged = "PropertyChanged";

// The script's name for each root beside its type; the two can differ, as "StarterUI" stands for
// GameUI. BindWorld turns each row into a property of World, so a new root needs only a new row.
constexpr std::pair<const char*, FrameWorkType> kRoots[] = {
    {"WorkSpace", FrameWorkType::WorkSpace},
    {"Players", FrameWorkType::Players},
    {"StarterPlayers", FrameWorkType::StarterPlayers},
    {"StarterPack", FrameWorkType::StarterPack},
    {"StarterUI", FrameWorkType::GameUI},
    {"Team", FrameWorkType::Team},
    {"GameSetting", FrameWorkType::GameSetting},
    {"ClientfirstLogic", FrameWorkType::ClientfirstLogic},
    {"ServerLogic", FrameWorkType::ServerLogic},
    {"CommonStorage", FrameWorkType::CommonStorage},
    {"ServerStorage", FrameWorkType::ServerStorage},
    {"TranslateService", FrameWorkType::Translate},
};

// The closures keep the state pointer, so the state must live as long as the table that holds
// them.
void BindWorld(lua::TableBinder world, const lua::State* state) {
    for (const auto& [name, type] : kRoots) {
        // The root is looked up at every read, so the property follows the state's current world
        // and keeps no entity pointer from the time of binding.
        world.StaticProperty(
            name, [state, root = type] { return RootObjService::GetRootEntityByType(root, state->World()); });
    }
    const auto create = [state](std::string_view className, const QVEntity* parent) {
        const int16_t index = QVEntitySerializerHelper::GetEntityIndexByClassName(className);
        // Tested before Create, so that the script gets an error with the class name it wrote and
        // no object is begun.
        if (!QVEntitySerializerHelper::CanMakeEntity(index)) {
            throw std::invalid_argument(fmt::format("no object of class \"{}\" can be made", className));
        }
        return &Create(state->World(), index, parent);
    };
    const auto getTagged = [state](const std::string& tag) {
        // A tag without a GUID list counts as an empty list, so the script receives an array that
        // it can loop over and not nil. Existing turns the GUIDs into objects of this state's
        // world.
        return Entities{Existing(QVTagService::GetGuidByTag(tag).value_or(std::vector<int32_t>()), state->World())};
    };
    // Defaults fills in the parent when the script leaves it out, so Create then receives a null
    // parent. Find is bound twice, once for a GUID and once for an object, and the argument's type
    // selects between them.
    world.StaticProperty("IsServer", [state] { return state->Type() == lua::StateType::Server; })
        .StaticProperty("Owner", [state] { return state->World(); })
        .Function("Create", create, Defaults(std::monostate()), "className [, parent]")
        .Function(
            "Find", [state](int32_t guid) { return QVEntityManager::GetQVEntityByGuid(guid, state->World()); }, "guid")
        .Function(
            "Find", [](QVEntity* object) { return object; }, "object: the same, while it exists")
        .Function("GetTagged", getTagged, "tag");
}

std::string GetFullName(const QVEntity& entity) {
    std::string path = entity.Name();
    // Each ancestor's name goes in front of what is already there: for C in B in the root A, the
    // path grows from "C" to "B.C" to "A.B.C". Names are not escaped, so a dot inside a name looks
    // like a separator.
    entity.WalkAncestry([&](QVEntity& ancestor) { path = ancestor.Name() + "." + path; });
    return path;
}

/// A service keeps its name, as the flat rename leaves it and answers false.
void SetName(QVEntity& entity, const std::string& name) {
    Rename(entity, name);
}

QVEntity* FindChildOfClass(const QVEntity& entity, std::string_view className, bool recursive) {
    // Matches through IsA, so a child of a derived class is found under the name of its base. No
    // match gives null, which a script sees as nil.
    return entity.GetSpecialChild([&](QVEntity& child) { return IsA(child, className); }, recursive);
}

QVEntity* FindAncestorOfClass(const QVEntity& entity, std::string_view className) {
    return entity.GetCurAncestry([&](QVEntity& ancestor) { return IsA(ancestor, className); });
}

/// An object always hangs in a tree: nil would leave it nowhere, so it is refused, and Destroy removes an object.
void SetParent(QVEntity& entity, const QVEntity* parent) {
    // Must come before Move, which takes the parent by reference and would otherwise be given a
    // dereferenced null. The message carries the class name so that the script's author can see
    // which kind of object was meant.
    if (!parent) {
        throw std::invalid_argument(
            fmt::format("{}.Parent cannot be nil: an object stays in the tree; move it with another parent or remove "
                        "it with Destroy",
                        ScriptClassName(entity.Info.ClassNameIndex())));
    }
    Move(entity, *parent);
}

// ClassName has no setter and is therefore read-only. The lambdas exist to wrap lists in
// lua::Array, and Defaults makes trailing arguments optional: FindChild without a flag searches
// the direct children alone. WaitForChild is only declared here, as a LuaMethod without a C++
// function.
void BindFunctions(ObjectBinder objects) {
    objects.Property("Name", &QVEntity::Name, &SetName, "")
        .Property("Parent", &QVEntity::GetParent, &SetParent, "nil when read of a root; it cannot be written nil")
        .Property("ClassName", [](const QVEntity& entity) { return ScriptClassName(entity.Info.ClassNameIndex()); })
        .Method("GetFullName", &GetFullName, "the names from the root down, joined with dots")
        .Method("IsA", &IsA, "className: true for its bases too")
        .Method("GetChildren", [](const QVEntity& entity) { return Entities{Shown(entity.GetChildren())}; })
        .Method("GetDescendants", [](const QVEntity& entity) { return Entities{Shown(entity.GetDescendants())}; })
        .Method("FindChild", &FindChildNamed, Defaults(false), "name [, recursive]")
        .Method("FindChildOfClass", &FindChildOfClass, Defaults(false), "className [, recursive]")
        .Method("FindAncestor", &FindAncestorNamed, "name")
        .Method("FindAncestorOfClass", &FindAncestorOfClass, "className")
        .Method("IsAncestorOf", &IsAncestorOf)
        .LuaMethod("WaitForChild", "name [, seconds]: the child, or nil once the time is up")
        .Method("Clone", &Clone, Defaults(std::monostate()), "[parent]: nil if it is not Cloneable")
        .Method("Destroy", &Destroy, "false for a service")
        .Method("ClearChildren", &ClearChildren)
        .Method("AddTag", &QVEntity::AddTag)
        .Method("RemoveTag", &QVEntity::RemoveTag)
        .Method("HasTag", &QVEntity::HasTag)
        .Method("GetTags", [](const QVEntity& entity) { return lua::Array<std::string>{entity.GetTags()}; });
}

// The interest is a template argument, so each instantiation has the plain signature that Event
// takes as its subscription function.
template <ScriptInterest kInterest>
void Subscribe(QVEntity& entity) {
    QVEntityManager::AddDestoryEvent(kInterest, entity.GetGuid(), entity.owner);
}

/// The objects whose changes a script hears, by world and GUID.
std::set<std::pair<int32_t, int32_t>>& Watched() {
    // One set serves every world in the process, which is why the owner is part of the key: the
    // same GUID in two worlds makes two separate entries.
    static std::set<std::pair<int32_t, int32_t>> watched;
    return watched;
}

/// Tells the scripts that watch an object of its changes. Connected at the first watch, since most maps never do.
void ConnectChangeSignals() {
    static bool connected = false;
    // std::exchange returns the old value, so only the first call gets past this line. Without it
    // each new watch would connect another handler, and one change would be raised several times.
    if (std::exchange(connected, true)) return;
    ObjectHooks::Get()
        .propertyMarked
        .Connect([](QVEntity& entity, int32_t componentIndex, int32_t key) {
            // The hook hears the marked properties of all objects, so those that nobody watches
            // leave here, before the search for component and schema.
            if (!Watched().contains({entity.owner, entity.GetGuid()})) return;
            const QVComponent* component = entity.FindComponent(componentIndex);
            const PropertyInfo* row = component ? component->GetSchema().FindByKey(key) : nullptr;
            // A component that the entity lacks, or a key without a row in its schema, has no name
            // to report and raises nothing.
            if (!row) return;
            // The event is keyed by the object's GUID and carries only the property's name; a
            // script that wants the new value reads it from the object.
            LuaCmdService::CallLuaEvent(entity.owner, LuaCmdService::ConcatGuid, std::string(kPropertyChanged),
                                        entity.GetGuid(), std::string(row->name));
        })
        .Detach();
    // Empties the set for all worlds at once. An entry left behind would match a later object that
    // has the same owner and GUID.
    ObjectHooks::Get().worldsCleared.Connect([] { Watched().clear(); }).Detach();
}

void WatchChanges(QVEntity& entity) {
    // Connected before the entry is added, so a watched object always has a handler behind it. The
    // set keeps one entry however often the object is watched.
    ConnectChangeSignals();
    Watched().emplace(entity.owner, entity.GetGuid());
}

void StopWatchingChanges(QVEntity& entity) {
    // Erasing an entry that is not there does nothing. The hook stays connected and simply no
    // longer finds the object.
    Watched().erase({entity.owner, entity.GetGuid()});
}

void BindTreeEvents(ObjectBinder objects) {
    using Id = QVEventType;
    // The tree events pass a Subscribe instantiation whose interest must be the same as the
    // event's own id. ChildRenamed and Destroyed have no subscription step. Changed goes by a
    // string and not a number, and is the one event here with a function for the end of watching
    // as well.
    objects
        .Event("ChildAdded", Id::QV_EVENT_OnObjChildAdded, "self child:object", "", Subscribe<QV_EVENT_OnObjChildAdded>)
        .Event("ChildRemoved", Id::QV_EVENT_OnObjChildRemoved, "self child:object", "",
               Subscribe<QV_EVENT_OnObjChildRemoved>)
        .Event("DescendantAdded", Id::QV_EVENT_OnObjDescendantAdded, "self descendant:object", "",
               Subscribe<QV_EVENT_OnObjDescendantAdded>)
        .Event("DescendantRemoved", Id::QV_EVENT_OnObjDescendantRemoved, "self descendant:object", "",
               Subscribe<QV_EVENT_OnObjDescendantRemoved>)
        .Event("AncestryChanged", Id::QV_EVENT_OnObjAncestryChanged, "self newParent:object",
               "it or an ancestor has moved", Subscribe<QV_EVENT_OnObjAncestryChanged>)
        .Event("ChildRenamed", Id::Lua_EVENT_ListenChildAddByChangeName, "self child:object")
        .Event("Destroyed", Id::QV_EVENT_CLEAR_REFERENCE, "self", "the last moment at which it can be read")
        .Event("Changed", kPropertyChanged, "self property:value", "property is the name of the one that changed",
               &WatchChanges, &StopWatchingChanges)
        .LuaMethod("GetPropertyChangedSignal", "name: a signal of that property's changes alone");
}

/// content/lua/Module/Remote.lua fires these signals.
void BindEventObject(ObjectBinder objects) {
    // These events are known by their strings and have no QVEventType, so the Lua module has to
    // fire them under exactly the names given here.
    objects.LuaMethod("Fire", "...: to the scripts of this side")
        .LuaMethod("FireServer", "...")
        .LuaMethod("FireClient", "userId, ...")
        .LuaMethod("FireAllClients", "...")
        .Event("Fired", "Fired", "self ...:value")
        .Event("FromClient", "FromClient", "self userId:value ...:value", "only the user id can be trusted")
        .Event("FromServer", "FromServer", "self ...:value");
}

}  // namespace

void BindObjectBasics(ScriptApi& api) {
    // World alone is given the state, because its functions have no object from which to take a
    // world.
    BindWorld(api.Table("World"), api.GetState());
    BindFunctions(api.Objects(QVObjectIndex));
    BindTreeEvents(api.Objects(QVObjectIndex));
    BindEventObject(api.Objects(QVEventObjectIndex));
}

}  // namespace qv
