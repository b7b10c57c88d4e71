#include <fmt/format.h>

#include <type_traits>

#include "core/object_model/component_index.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/property_info.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/objects/property_values.h"
#include "scripting/host/lua/object_check.h"
#include "scripting/host/states/lua_stack_util.h"

namespace qv {
namespace {

/// What Lua holds for an entity. The GUID can still be read once the entity is gone. It carries its state's members,
/// which every access needs, as its block is at hand once the object is checked and the handlers' upvalue is not.
struct ScriptObject {
    Handle<QVEntity> entity;
    int32_t guid = 0;
    const ObjectMembers* members = nullptr;
};

/// Where the registry keeps the objects by GUID, weakly. With one for each entity, `==` and table keys work.
constexpr const char* kObjects = "objects";

// The arguments of __index and __newindex.
constexpr int kObject = 1;
constexpr int kName = 2;
constexpr int kValue = 3;

[[noreturn]] void RaiseMemberError(lua_State* L, const QVEntity& entity, std::string_view name,
                                   std::string_view problem) {
    lua::Raise(L, fmt::format("{}.{} {}", ScriptClassName(entity.Info.ClassNameIndex()), name, problem));
}

/// The object whose member an operator reaches.
[[gnu::always_inline]] inline const ScriptObject& Self(lua_State* L) {
    const ScriptObject* object = lua::TestHolderInline<ScriptObject>(L, kObject);
    return object ? *object : lua::Get<ScriptObject>(L, kObject);
}

QVEntity& Living(lua_State* L, const ScriptObject& object, std::string_view name) {
    if (!object.entity) lua::Raise(L, fmt::format("cannot reach {} of an object that has been destroyed", name));
    return *object.entity;
}

int ReadMember(lua_State* L, const ObjectMember& member) {
    switch (member.kind) {
        case ObjectMember::Kind::Method: member.value.Push(L); break;
        case ObjectMember::Kind::LuaMethod: lua::PushGlobal(L, "___Factory.methods." + member.function.name); break;
        case ObjectMember::Kind::Property: lua_settop(L, kObject); return member.function.Call(L);
        case ObjectMember::Kind::Event:
            lua::PushGlobal(L, "___Factory.GetSignal");
            lua_pushvalue(L, kObject);
            member.value.Push(L);
            lua_call(L, 2, 1);
            break;
    }
    return 1;
}

/// The whole number that a property holds, of whichever width.
int64_t WholeNumber(const PropertyValue& value) {
    return std::visit(
        [](const auto& held) -> int64_t {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_integral_v<T>) return static_cast<int64_t>(held);
            if constexpr (std::is_same_v<T, EnumValue>) return held.value;
            return 0;
        },
        value);
}

bool HoldsObject(const PropertyInfo& row, const PropertyForm* form) {
    return row.remap == Remap::Map || (form && form->holdsObject);
}

/// A property that holds a GUID appears as that object, and a value with a name as the name.
int ReadProperty(lua_State* L, const QVEntity& entity, BoundProperty property, const PropertyForm* form) {
    // The commonest reads, positions and sizes, need no box of the variant on their way, and most of them not even
    // the questions of a row's form.
    if (!form && property.info->plainScriptVector3) {
        return lua::Return(L, property.info->vector3Getter(*property.component));
    }
    if (property.info->ScriptKind() == ValueKind::Vector3 && !HoldsObject(*property.info, form) &&
        !(form && form->names)) {
        return lua::Return(L, property.info->GetScriptVector3(*property.component));
    }
    const PropertyValue value = property.info->GetScriptValue(*property.component);
    if (HoldsObject(*property.info, form)) {
        return lua::Return(L, entity.Resolve(static_cast<int32_t>(WholeNumber(value))));
    }
    if (form && form->names) {
        if (const NamedValue* named = form->names->FindValue(value)) return lua::Return(L, named->name);
    }
    return lua::Return(L, value);
}

void WriteProperty(lua_State* L, const QVEntity& entity, BoundProperty property, const PropertyForm* form) {
    const PropertyInfo& row = *property.info;
    if (!row.ScriptsWrite()) RaiseMemberError(L, entity, row.name, "is read-only");
    if (!form && row.plainScriptVector3) {
        const Vector3* vector = lua::TestHolderInline<Vector3>(L, kValue);
        if (!vector) RaiseMemberError(L, entity, row.name, "takes a Vector3");
        return row.SetPlainScriptVector3(*property.component, *vector);
    }
    if (HoldsObject(row, form)) {
        const QVEntity* target = TestObject(L, kValue);
        // A GUID, as older scripts write, still names its object.
        const bool isGuid = !target && row.remap != Remap::Map && lua_type(L, kValue) == LUA_TNUMBER;
        if (!target && !isGuid && !lua_isnil(L, kValue))
            RaiseMemberError(L, entity, row.name, "takes an object or nil");
        const int32_t guid =
            target ? target->GetGuid() : (isGuid ? lua::Get<int32_t>(L, kValue) : GuidHelper::GuidInValid);
        const ValueKind kind = row.ScriptKind();
        return row.SetScriptValue(*property.component,
                                  kind == ValueKind::Int32 ? PropertyValue(guid) : NumberAs(kind, guid));
    }
    if (form && form->names && lua_type(L, kValue) == LUA_TSTRING) {
        const auto name = lua::Get<std::string_view>(L, kValue);
        const NamedValue* named = form->names->FindName(name);
        // A table's text, such as a material's stored name, may still be written as it is kept.
        if (!named && row.ScriptKind() == ValueKind::String) named = form->names->FindValue(std::string(name));
        if (!named) {
            RaiseMemberError(L, entity, row.name, "has " + form->names->NoValueNamed(name));
        }
        return row.SetScriptValue(*property.component, named->value);
    }
    if (form && form->names && lua_type(L, kValue) == LUA_TNUMBER) {
        const double number = lua_tonumber(L, kValue);
        const NamedValue* named = form->names->FindNumber(number);
        if (!named) {
            RaiseMemberError(L, entity, row.name, "has " + form->names->NoValueNumbered(number));
        }
        return row.SetScriptValue(*property.component, named->value);
    }
    if (row.ScriptKind() == ValueKind::Vector3) {
        const Vector3* vector = lua::TestHolderInline<Vector3>(L, kValue);
        if (!vector) RaiseMemberError(L, entity, row.name, "takes a Vector3");
        return row.SetScriptVector3(*property.component, *vector);
    }
    const auto value = ToPropertyValue(L, kValue, row.ScriptKind());
    if (!value) RaiseMemberError(L, entity, row.name, fmt::format("takes a {}", ScriptTypeName(row.ScriptKind())));
    row.SetScriptValue(*property.component, *value);
}

/// The property that the name reaches: at the place that the members keep for the entity's class, or else wherever
/// the entity finds it.
BoundProperty FindProperty(const QVEntity& entity, const ObjectMembers::Found& found, std::string_view name) {
    const BoundProperty kept = entity.PropertyAt(found.property);
    return kept ? kept : entity.FindProperty(name);
}

int Index(lua_State* L) {
    const ScriptObject& object = Self(L);
    const ObjectMembers& members = *object.members;
    const auto name = lua::Get<std::string_view>(L, kName);
    if (name == "QV___Guid") return lua::Return(L, object.guid);
    if (name == "Exists") return lua::Return(L, object.entity && !object.entity->IsDestroyed());

    QVEntity& entity = Living(L, object, name);
    const ObjectMembers::Found found = members.Resolve(L, kName, entity, name);
    if (found.member) return ReadMember(L, *found.member);
    if (const BoundProperty property = FindProperty(entity, found, name)) {
        return ReadProperty(L, entity, property, found.form);
    }
    if (const QVEntity* child = EntityExtension::FindFirstChild(&entity, name)) return lua::Return(L, *child);
    RaiseMemberError(L, entity, name, "does not exist");
}

int Assign(lua_State* L) {
    const auto name = lua::Get<std::string_view>(L, kName);
    const ScriptObject& object = Self(L);
    const ObjectMembers& members = *object.members;
    QVEntity& entity = Living(L, object, name);
    const ObjectMembers::Found found = members.Resolve(L, kName, entity, name);
    if (const ObjectMember* member = found.member) {
        if (member->setter.overloads.empty()) RaiseMemberError(L, entity, name, "is read-only");
        lua_remove(L, kName);
        return member->setter.Call(L);
    }
    const BoundProperty property = FindProperty(entity, found, name);
    if (!property) RaiseMemberError(L, entity, name, "does not exist");
    // The editor collecting texts for translation wants to know which line of which script set each one.
    if (name == "Text" && property.component->GetComponentIndex() == UiTextComponentIndex &&
        LuaStackUtil::GetTranslateCaptureState(entity.owner)) {
        LuaStackUtil::RecordCaller(L, entity.GetGuid());
    }
    WriteProperty(L, entity, property, found.form);
    return 0;
}

/// The handlers of the class's metatable.
int IndexObject(lua_State* L) {
    return lua::Guarded(L, [L] { return Index(L); });
}

int AssignObject(lua_State* L) {
    return lua::Guarded(L, [L] { return Assign(L); });
}

}  // namespace

void PushObject(lua_State* L, const QVEntity& entity) {
    lua_getfield(L, LUA_REGISTRYINDEX, kObjects);
    lua_rawgeti(L, -1, entity.GetGuid());
    if (TestObject(L, lua_gettop(L)) != &entity) {
        lua_pop(L, 1);
        const auto* members = static_cast<const ObjectMembers*>(lua::HandlerContext(L, lua::classInfo<ScriptObject>));
        lua::Push(L, ScriptObject{const_cast<QVEntity&>(entity), entity.GetGuid(), members});
        lua_pushvalue(L, -1);
        lua_rawseti(L, -3, entity.GetGuid());
    }
    lua_remove(L, -2);
}

QVEntity* TestObject(lua_State* L, int index) {
    const ScriptObject* object = lua::TestHolder<ScriptObject>(L, index);
    return object ? object->entity.Get() : nullptr;
}

void RaiseObjectError(lua_State* L, int index, const std::string& expected) {
    if (lua::Stack<ScriptObject>::Is(L, index) && !TestObject(L, index)) {
        lua::RaiseDestroyed(L, lua::classInfo<ScriptObject>);
    }
    lua::RaiseTypeError(L, index, expected.c_str());
}

void BindObjectClass(lua::Binder& binder, const std::shared_ptr<const ObjectMembers>& members) {
    // Every member that a script reads or writes comes through these two.
    binder.Class<ScriptObject>("Object", lua::Audience::Maps)
        .Handler("__index", &IndexObject, members)
        .Handler("__newindex", &AssignObject, members)
        .Method("__tostring", [](const ScriptObject& object) {
            return object.entity ? object.entity->Name() : std::string("(destroyed)");
        });
    binder.Table("__host", lua::Audience::Maps).Function("FindObject", [state = &binder.GetState()](int32_t guid) {
        return QVEntityManager::GetQVEntityByGuid(guid, state->World());
    });
    binder.GetState().Protected([](lua_State* L) {
        lua_newtable(L);
        ScriptValue(ScriptValue::Record{{"__mode", "v"}}).Push(L);
        lua_setmetatable(L, -2);
        lua_setfield(L, LUA_REGISTRYINDEX, kObjects);
    });
}

}  // namespace qv
