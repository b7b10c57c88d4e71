/*
 * Records what scripts can reach on entities and answers lookups by name. The calls of an
 * ObjectBinder end up in ObjectMembers, either as members, which have Lua functions or event
 * declarations, or as forms, which change how a component property is seen. A lookup tries the
 * answers kept by the name's address, then those kept by class and text, and only then searches
 * the declarations. Each declaration empties both stores of answers. GetNamedArgument stands apart
 * and turns a script's name or number into the value of an enumeration.
 */
#include "scripting/api/objects/object_binder.h"

#include <fmt/format.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/base/registrants.h"

namespace qv {

std::string ScriptClassName(int16_t classIndex) {
    // The base class is called Object whatever name it is registered under.
    const auto name = QVEntitySerializerHelper::GetClassNameByEntityIndex(classIndex);
    return std::string(classIndex == QVObjectIndex ? "Object" : name.value_or("Object"));
}

namespace {

[[noreturn]] void RaiseArgumentError(lua_State* L, int index, const std::string& problem) {
    luaL_argerror(L, index, problem.c_str());
    std::abort();  // luaL_argerror does not return, but is not declared so.
}

}  // namespace

int32_t GetNamedArgument(lua_State* L, int index, const NameTable& names) {
    const NamedValue* named = nullptr;
    // The exact type is tested, as Lua would also convert between the two: the string "2" is
    // looked up as a name, not as the number 2.
    if (lua_type(L, index) == LUA_TSTRING) {
        const auto name = lua::Get<std::string_view>(L, index);
        named = names.FindName(name);
        if (!named) RaiseArgumentError(L, index, names.NoValueNamed(name));
    } else if (lua_type(L, index) == LUA_TNUMBER) {
        const double number = lua_tonumber(L, index);
        named = names.FindNumber(number);
        if (!named) RaiseArgumentError(L, index, names.NoValueNumbered(number));
    } else {
        lua::RaiseTypeError(L, index, "string or whole number");
    }
    const auto* value = std::get_if<EnumValue>(&named->value);
    // A table may also hold stored texts, which have no enumeration value. Using one here is a
    // mistake in the binding, not in the script, so it is no argument error.
    if (!value) throw std::logic_error(names.Title() + " names no enumeration");
    return value->value;
}

const ObjectMember* ObjectMembers::Find(const QVEntity& entity, std::string_view name) const {
    const auto found = byName_.find(name);
    if (found == byName_.end()) return nullptr;
    for (const ObjectMember* member : found->second) {
        // Members of the base class fit every entity, so the class test is skipped for them.
        if (member->classIndex == QVObjectIndex || entity.IsKindOf(member->classIndex)) return member;
    }
    return nullptr;
}

const PropertyForm* ObjectMembers::FindForm(const QVEntity& entity, std::string_view property) const {
    // Goes from the newest form to the oldest, and the first that fits answers alone. Forms are
    // not merged: once a derived class has a later form for a property, the names set in the base
    // class's form no longer apply to it.
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form) {
        if (form->property == property && (form->classIndex == QVObjectIndex || entity.IsKindOf(form->classIndex))) {
            return &*form;
        }
    }
    return nullptr;
}

auto ObjectMembers::ResolveAndKeep(lua_State* L, int index, const QVEntity& entity, std::string_view name) const
    -> const Found& {
    const Found found = ResolveByText(entity, name);
    // Without a kept string the address could later belong to another text, so the answer must not
    // enter the table that is searched by address.
    if (!KeepName(L, index)) return unkept_ = found;
    KeptAnswer& kept = kept_[SlotOf(name.data(), entity.Class())];
    // Overwrites whatever name and class shared the slot. The displaced pair is simply resolved by
    // its text again when it is next asked for.
    kept = {.name = name.data(), .entityClass = &entity.Class(), .found = found};
    return kept.found;
}

bool ObjectMembers::KeepName(lua_State* L, int index) const {
    if (lua_type(L, index) != LUA_TSTRING) return false;
    // The table lies in the registry under these members' address, and lives as long as the state.
    lua_pushlightuserdata(L, const_cast<ObjectMembers*>(this));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, const_cast<ObjectMembers*>(this));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    // The table now lies on top of the stack, so index must be an absolute one; a negative index
    // would point one place off.
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    bool isKept = !lua_isnil(L, -1);
    lua_pop(L, 1);
    // When the room is used up, names kept earlier still count as kept; only new ones are refused.
    if (!isKept && keptNames_ < kKeptNames) {
        lua_pushvalue(L, index);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        ++keptNames_;
        isKept = true;
    }
    lua_pop(L, 1);
    return isKept;
}

auto ObjectMembers::ResolveByText(const QVEntity& entity, std::string_view name) const -> Found {
    if (lastClass_ != &entity.Class()) {
        lastClass_ = &entity.Class();
        // References into an unordered_map survive the adding of other classes, so this pointer
        // stays good until Forget clears the map.
        lastFound_ = &found_[lastClass_];
    }
    NameMemo<Found>& memo = *lastFound_;
    if (const Found* found = memo.Find(name)) return *found;
    // A name that matches nothing is handed to the memo too, so misses are remembered like hits.
    return memo.Keep(name, {Find(entity, name), FindForm(entity, name), entity.PlaceOfProperty(name)});
}

// Needed before each declaration, since a new member or form may hide one already found or answer
// a name that had none. The pointers into found_ go with it, as they would dangle. The names kept
// alive in Lua stay, and so does their count.
void ObjectMembers::Forget() {
    kept_ = {};
    found_.clear();
    lastClass_ = nullptr;
    lastFound_ = nullptr;
}

PropertyForm& ObjectMembers::DeclareForm(int16_t classIndex, const char* property) {
    Forget();
    // An existing form is reused in its old place, so adding to it does not make it the newest for
    // FindForm.
    for (PropertyForm& form : forms_) {
        if (form.classIndex == classIndex && form.property == property) return form;
    }
    return forms_.emplace_back(PropertyForm{.classIndex = classIndex, .property = property});
}

ObjectMember& ObjectMembers::Declare(int16_t classIndex, const char* name, ObjectMember::Kind kind) {
    Forget();
    std::vector<ObjectMember*>& namesakes = byName_[name];
    const std::string_view module = Registrants::Current();
    for (ObjectMember* member : namesakes) {
        // The same name with another kind makes a separate member: an event declared after a
        // method of that name hides the method.
        if (member->classIndex != classIndex || member->kind != kind) continue;
        // Forms of one member come from the module that binds it; another module's is a clash of names.
        const std::string_view first = member->function.registrant;
        // A clash can only be told when both modules are known; if either is empty, the binding
        // joins the existing member.
        if (!first.empty() && !module.empty() && first != module) {
            throw std::logic_error(fmt::format("The script member {}.{} is bound twice: by {} and by {}",
                                               member->function.owner, name, first, module));
        }
        return *member;
    }
    const lua::Function unbound{
        .owner = ScriptClassName(classIndex), .name = name, .kind = lua::Function::Kind::Method, .registrant = module};
    all_.push_back({.classIndex = classIndex, .kind = kind, .function = unbound, .setter = unbound});
    // New members go to the front, which is what makes Find prefer the last one declared. The
    // pointers stay valid because a deque does not move its elements when it grows at the end.
    namesakes.insert(namesakes.begin(), &all_.back());
    return all_.back();
}

ObjectBinder& ObjectBinder::AddMethod(const char* name, lua::Overload overload, const char* doc) {
    ObjectMember& member = members_.Declare(classIndex_, name, ObjectMember::Kind::Method);
    overload.doc = doc;
    member.function.overloads.push_back(std::move(overload));
    state_.Protected([&](lua_State* L) {
        lua::PushFunction(L, member.function);
        // Each added overload makes a new Lua function, which takes the place of the one held
        // before.
        member.value = lua::Ref(L, -1);
    });
    return *this;
}

ObjectBinder& ObjectBinder::LuaMethod(const char* name, const char* doc) {
    // Only the name and the doc are recorded here; no overload is added and no Lua value is set.
    members_.Declare(classIndex_, name, ObjectMember::Kind::LuaMethod).doc = doc;
    return *this;
}

ObjectBinder& ObjectBinder::AddProperty(const char* name, std::vector<lua::Overload> getter,
                                        std::vector<lua::Overload> setter, const char* doc) {
    ObjectMember& member = members_.Declare(classIndex_, name, ObjectMember::Kind::Property);
    // Unlike a method's overloads, these replace what was bound before. A property bound without a
    // setter has an empty list here.
    member.function.overloads = std::move(getter);
    member.setter.overloads = std::move(setter);
    member.doc = doc;
    return *this;
}

// This and the following calls each set one field of the same form, so for one property they may
// be combined in any order.
ObjectBinder& ObjectBinder::HoldsObject(const char* property) {
    members_.DeclareForm(classIndex_, property).holdsObject = true;
    return *this;
}

ObjectBinder& ObjectBinder::Names(const char* property, const NameTable& names) {
    members_.DeclareForm(classIndex_, property).names = &names;
    return *this;
}

ObjectBinder& ObjectBinder::Values(const char* property, const NameTable& values) {
    members_.DeclareForm(classIndex_, property).values = &values;
    return *this;
}

ObjectBinder& ObjectBinder::Describe(const char* property, const char* doc) {
    members_.DeclareForm(classIndex_, property).doc = doc;
    return *this;
}

ObjectBinder& ObjectBinder::Event(const char* name, const ScriptValue& key, const char* payload, const char* doc,
                                  Subscribe subscribe, Subscribe unsubscribe) {
    ObjectMember& member = members_.Declare(classIndex_, name, ObjectMember::Kind::Event);
    member.payload = payload;
    member.doc = doc;
    // A key that is a text has no number and gives -1.
    member.eventNumber = static_cast<int>(key.Number().value_or(-1));
    state_.Protected([&](lua_State* L) {
        // This table stays on the stack while the functions are added to it, and is then held as
        // the member's value. The subscribe and unsubscribe fields exist only if a function was
        // given.
        ScriptValue(ScriptValue::Record{{"key", key}, {"payload", payload}}).Push(L);
        if (subscribe) {
            member.function.overloads = {lua::MakeOverload(subscribe)};
            lua::PushFunction(L, member.function);
            lua_setfield(L, -2, "subscribe");
        }
        if (unsubscribe) {
            member.setter.overloads = {lua::MakeOverload(unsubscribe)};
            lua::PushFunction(L, member.setter);
            lua_setfield(L, -2, "unsubscribe");
        }
        member.value = lua::Ref(L, -1);
    });
    return *this;
}

}  // namespace qv
