#pragma once

#include <array>
#include <bit>
#include <concepts>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/object_model/entity.h"
#include "core/object_model/name_memo.h"
#include "scripting/api/objects/name_table.h"
#include "scripting/host/events/event_type.h"
#include "scripting/host/events/script_value.h"
#include "scripting/host/lua/binder.h"

namespace qv {

/// Pushes the one Lua object that stands for the entity.
void PushObject(lua_State* L, const QVEntity& entity);
/// Null for anything but the object of a living entity.
QVEntity* TestObject(lua_State* L, int index);
/// Raises the error for a value that is not the object that a parameter needs.
[[noreturn]] void RaiseObjectError(lua_State* L, int index, const std::string& expected);

/// "Object" for a class without a name.
std::string ScriptClassName(int16_t classIndex);

/// With this, any bound function may take and return entities: `QVPart&`, `QVEntity*`, `lua::Array<QVEntity*>`.
template <std::derived_from<QVEntity> T>
struct lua::Stack<T> {
    static std::string Name() { return ScriptClassName(ClassOf<T>().Index()); }
    static bool Is(lua_State* L, int index) { return dynamic_cast<T*>(qv::TestObject(L, index)); }
    static T& Get(lua_State* L, int index) {
        T* entity = dynamic_cast<T*>(qv::TestObject(L, index));
        if (!entity) RaiseObjectError(L, index, Name());
        return *entity;
    }
    static void Push(lua_State* L, const T& entity) { PushObject(L, entity); }
};

/// A parameter that scripts give as one of the names of `Table()`, in any case, or as its value. `Table()` must hold
/// the values of `E`.
template <class E, const NameTable& (*Table)()>
    requires std::is_enum_v<E>
struct Named {
    E value;
};

/// The value of the name or number at `index`, or an argument error that lists the names.
int32_t GetNamedArgument(lua_State* L, int index, const NameTable& names);

template <class E, const NameTable& (*Table)()>
struct lua::Stack<Named<E, Table>> {
    static std::string Name() { return "string or whole number"; }
    static bool Is(lua_State* L, int index) {
        return lua_type(L, index) == LUA_TSTRING || lua_type(L, index) == LUA_TNUMBER;
    }
    static Named<E, Table> Get(lua_State* L, int index) {
        return {static_cast<E>(GetNamedArgument(L, index, Table()))};
    }
};

/// Something that the objects of a class have besides the properties of their components.
struct ObjectMember {
    enum class Kind { Method, LuaMethod, Property, Event };

    int16_t classIndex = QVObjectIndex;
    Kind kind = Kind::Method;
    /// A method's forms, a property's getter, or what subscribes to an event.
    lua::Function function;
    lua::Function setter;
    /// The method as Lua holds it, or the event's declaration.
    lua::Ref value;
    std::string_view payload;
    std::string_view doc;
    /// The number of the event that an event member stands for; -1 for a named one.
    int eventNumber = -1;
};

/// How scripts see a property of the components of a class, where that is not as the property is kept.
struct PropertyForm {
    int16_t classIndex = QVObjectIndex;
    std::string_view property;
    /// The property holds an entity's GUID, and scripts read and write the object.
    bool holdsObject = false;
    /// Scripts may also write these names, and read them.
    const NameTable* names = nullptr;
    /// What the numbers that scripts write and read mean, for the reference alone.
    const NameTable* values = nullptr;
    /// What the reference says of the property beside its type and bounds.
    const char* doc = "";
};

/// All of them, for one state.
class ObjectMembers {
public:
    /// What scripts reach by a name on an entity besides its components' properties.
    struct Found {
        const ObjectMember* member = nullptr;
        const PropertyForm* form = nullptr;
        /// Where the class's entities have a property of the name, for QVEntity::PropertyAt.
        PropertyPlace property;
    };
    /// Find, FindForm and QVEntity::PlaceOfProperty together, kept for the entity's class. `name` is the string at
    /// `index` on the stack of `L`, a state that these members are bound to. The answer holds until the next call,
    /// which a script may make: copy it before anything runs one.
    const Found& Resolve(lua_State* L, int index, const QVEntity& entity, std::string_view name) const {
        // Inline, as every member access asks: a kept name is found by its address without a call, and its answer is
        // read where it is kept rather than through a copy made whole and read back a field at a time.
        const KeptAnswer& kept = kept_[SlotOf(name.data(), entity.Class())];
        if (kept.name == name.data() && kept.entityClass == &entity.Class()) return kept.found;
        return ResolveAndKeep(L, index, entity, name);
    }

    /// The form of that property for the entity's class, or null when scripts see it as it is kept.
    const PropertyForm* FindForm(const QVEntity& entity, std::string_view property) const;
    /// The class's own form of that property, added if it is new. `property` must be a literal.
    PropertyForm& DeclareForm(int16_t classIndex, const char* property);
    const std::deque<PropertyForm>& Forms() const { return forms_; }

    /// Of several with that name, the one declared last that the entity's class has. Null if there is none.
    const ObjectMember* Find(const QVEntity& entity, std::string_view name) const;
    /// The class's own member of that name, added if it is new. `name` must be a literal.
    ObjectMember& Declare(int16_t classIndex, const char* name, ObjectMember::Kind kind);
    const std::deque<ObjectMember>& All() const { return all_; }

private:
    /// What Resolve found for a name that the state keeps alive, by the address of its characters.
    struct KeptAnswer {
        const char* name = nullptr;
        const EntityClass* entityClass = nullptr;
        Found found;
    };
    static constexpr size_t kKeptAnswers = 128;
    /// A script may make names without end; beyond these, names are found by their text alone.
    static constexpr int kKeptNames = 1024;

    static size_t SlotOf(const char* name, const EntityClass& entityClass) {
        static_assert(std::has_single_bit(kKeptAnswers));
        const auto key = reinterpret_cast<uintptr_t>(name) ^ (reinterpret_cast<uintptr_t>(&entityClass) >> 4);
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::bit_width(kKeptAnswers - 1)));
    }
    /// What Resolve does for a name that it has not kept, out of line so that a kept one costs a few loads.
    [[gnu::noinline]] const Found& ResolveAndKeep(lua_State* L, int index, const QVEntity& entity,
                                                  std::string_view name) const;
    Found ResolveByText(const QVEntity& entity, std::string_view name) const;
    /// Keeps the string at `index` alive as long as the state, if it is kept already or there is room; true if so.
    bool KeepName(lua_State* L, int index) const;

    /// Empties what Resolve has kept.
    void Forget();

    std::deque<ObjectMember> all_;
    std::unordered_map<std::string_view, std::vector<ObjectMember*>> byName_;
    std::deque<PropertyForm> forms_;
    /// What Resolve has found, by class; emptied when a member or form is declared.
    mutable std::unordered_map<const EntityClass*, NameMemo<Found>> found_;
    /// The entry of found_ for the class met last, as scripts mostly work on one kind of object in a row.
    mutable const EntityClass* lastClass_ = nullptr;
    mutable NameMemo<Found>* lastFound_ = nullptr;
    /// Answers for kept names. No other string can come to lie at a kept name's address, so a hit compares no text.
    mutable std::array<KeptAnswer, kKeptAnswers> kept_{};
    mutable int keptNames_ = 0;
    /// The last answer for a name that could not be kept.
    mutable Found unkept_;
};

/// Adds members to the objects of one class. Each hides a component's property of the same name.
class ObjectBinder {
public:
    using Subscribe = void (*)(QVEntity&);

    ObjectBinder(lua::State& state, ObjectMembers& members, int16_t classIndex)
        : state_(state), members_(members), classIndex_(classIndex) {}

    /// A member function, or a function that takes the entity first. The same name again adds an overload.
    ObjectBinder& Method(const char* name, auto callable, const char* doc = "") {
        return AddMethod(name, lua::MakeOverload(std::move(callable)), doc);
    }
    template <class... T>
    ObjectBinder& Method(const char* name, auto callable, lua::Defaults<T...> defaults, const char* doc = "") {
        return AddMethod(name, lua::MakeOverload(std::move(callable), std::move(defaults)), doc);
    }
    /// A method that must wait, and is therefore written in Lua, as `Objects.methods[name]`.
    ObjectBinder& LuaMethod(const char* name, const char* doc);

    ObjectBinder& Property(const char* name, auto getter, const char* doc = "") {
        return AddProperty(name, {lua::MakeOverload(getter)}, {}, doc);
    }
    ObjectBinder& Property(const char* name, auto getter, auto setter, const char* doc) {
        return AddProperty(name, {lua::MakeOverload(getter)}, {lua::MakeOverload(setter)}, doc);
    }

    /// Offers an event of LuaCmdService, of either naming mode, as a signal. `key` is a QVEventType or a text.
    /// `payload` has a word for each value that is raised after the key:
    ///
    ///     self          the GUID of the object whose signal fires
    ///     name:object   a GUID, which the handler gets as an object
    ///     name:value    any other argument of the handler
    ///     3             the signal fires only if the value is this number
    ///     _             a value to ignore
    ///
    /// `subscribe` is called whenever a script connects, for events that are raised only on request, and
    /// `unsubscribe` once the object's last connection has gone.
    ObjectBinder& Event(const char* name, const ScriptValue& key, const char* payload, const char* doc = "",
                        Subscribe subscribe = nullptr, Subscribe unsubscribe = nullptr);

    /// The component property of that name holds an entity's GUID: scripts read and write the object, or nil.
    ObjectBinder& HoldsObject(const char* property);
    /// Scripts may write the property as one of these names, and read the name of its value. `names` must outlive
    /// the state.
    ObjectBinder& Names(const char* property, const NameTable& names);
    /// The reference lists what the property's numbers mean; scripts still write and read the numbers alone.
    /// `values` must outlive the state.
    ObjectBinder& Values(const char* property, const NameTable& values);
    /// What the reference says of the component property of that name, such as its unit or which way it runs.
    ObjectBinder& Describe(const char* property, const char* doc);

private:
    ObjectBinder& AddMethod(const char* name, lua::Overload overload, const char* doc);
    ObjectBinder& AddProperty(const char* name, std::vector<lua::Overload> getter, std::vector<lua::Overload> setter,
                              const char* doc);

    lua::State& state_;
    ObjectMembers& members_;
    int16_t classIndex_;
};

/// Defines the class of the objects in a state, which from then on shares the ownership of `members`.
void BindObjectClass(lua::Binder& binder, const std::shared_ptr<const ObjectMembers>& members);

}  // namespace qv
