/*
 * Lets scripts build, read, change, encode and decode the protocol's records by type and field
 * name. Input runs through Fill, which walks a table and hands each value to Store or StoreAll,
 * and Store comes back to Fill for a nested record. Reading takes the opposite way through
 * ReadField and PushValue. BindRecords supplies the class of the record objects, and OpenPbModule
 * builds the table of functions and constructors that return them.
 */
#include "scripting/host/modules/pb_module.h"

#include <fmt/format.h>

#include <array>

#include "net/protocol/codec.h"
#include "net/protocol/dynamic_record.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using proto::DynamicRecord;
using proto::Field;
using proto::FieldKind;

const proto::RecordType& CheckType(lua_State* L, int index) {
    const auto name = lua::Get<std::string_view>(L, index);
    const proto::RecordType* type = proto::FindRecordType(name);
    if (!type) lua::Raise(L, fmt::format("there is no record type {}", name));
    return *type;
}

const Field& CheckField(lua_State* L, const proto::RecordType& type, int index) {
    // A number is refused, not converted. Lua's own conversion would turn it into a string in
    // place, and Fill passes the very key that lua_next needs unchanged for its next step.
    luaL_checktype(L, index, LUA_TSTRING);
    const auto name = lua::Get<std::string_view>(L, index);
    const Field* field = type.Find(name);
    if (!field) lua::Raise(L, fmt::format("{} has no field {}", type.name, name));
    return *field;
}

// An int64_t can stand for narrower kinds too. Those go out as plain Lua numbers, and only a field
// declared Int64 keeps its integer type.
void PushValue(lua_State* L, const Field& field, const proto::FieldValue& value) {
    const int64_t* integer = std::get_if<int64_t>(&value);
    integer&& field.kind != FieldKind::Int64 ? lua::Push(L, static_cast<double>(*integer)) : lua::Push(L, value);
}

int ReadField(lua_State* L) {
    const DynamicRecord& record = lua::Get<DynamicRecord>(L, 1);
    const Field& field = CheckField(L, record.Type(), 2);
    if (field.rule != proto::FieldRule::Repeated) {
        PushValue(L, field, record.Get(field.name));
        return 1;
    }
    // The list is a new table at each read, so adding to it or removing from it leaves the record
    // as it was. Records count from 0 and Lua from 1: three items are read at 0 to 2 and stored at
    // 1 to 3.
    const int count = static_cast<int>(record.Count(field.name));
    lua_createtable(L, count, 0);
    for (int index = 0; index < count; ++index) {
        PushValue(L, field, record.Get(field.name, index));
        lua_rawseti(L, -2, index + 1);
    }
    lua::WrapAsList(L, count);
    return 1;
}

void Fill(lua_State* L, int index, const proto::RecordType& type, void* record, int depth);

// Brings each integer kind to the int64_t that StoreInteger takes. A UInt64 keeps its bits, so
// 18446744073709551615 travels as -1, and it returns before the range check, which is for the
// remaining kinds.
int64_t GetInteger(lua_State* L, int index, const Field& field) {
    if (field.kind == FieldKind::Bool) return lua::Get<bool>(L, index);
    if (field.kind == FieldKind::UInt64) return static_cast<int64_t>(lua::Get<uint64_t>(L, index));
    const auto integer = lua::Get<int64_t>(L, index);
    if (!field.Accepts(integer)) lua::Raise(L, fmt::format("{} cannot hold {}", field.name, integer));
    return integer;
}

/// Stores the value on top of the stack in the field, or appends it if that is a list.
void Store(lua_State* L, const Field& field, void* record, int depth) {
    // Taken as an absolute index, since Fill pushes keys and values while it still needs to find
    // this table.
    const int top = lua_gettop(L);
    void* value = field.Open(record);
    if (field.IsInteger()) {
        field.StoreInteger(value, GetInteger(L, top, field));
    } else if (field.kind == FieldKind::Float) {
        *static_cast<float*>(value) = lua::Get<float>(L, top);
    } else if (field.kind == FieldKind::String) {
        *static_cast<std::string*>(value) = lua::Get<std::string>(L, top);
    } else if (field.kind == FieldKind::Bytes) {
        *static_cast<Bytes*>(value) = lua::Get<Bytes>(L, top);
    } else {
        Fill(L, top, *field.recordType, value, depth + 1);
    }
}

// PushItems leaves a table of the items on top and returns their number. Each Store appends one
// item, and the last pop restores the stack to its height at entry, on which the lua_next loop in
// Fill relies.
void StoreAll(lua_State* L, const Field& field, void* record, int depth) {
    const int count = lua::PushItems(L, lua_gettop(L));
    for (int slot = 1; slot <= count; ++slot) {
        lua_rawgeti(L, -1, slot);
        Store(L, field, record, depth);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

/// Fills a new record from the table, or the record of the same type, at `index`.
void Fill(lua_State* L, int index, const proto::RecordType& type, void* record, int depth) {
    // Also ends the recursion for a table that contains itself.
    if (depth > proto::kMaxDepth) lua::Raise(L, "the records nest too deeply");
    if (!lua_istable(L, index)) {
        // A record is copied by encoding and decoding it, so the new one shares nothing with its
        // source. Types are compared by address, so a type of equal layout is still refused.
        const DynamicRecord& source = lua::Get<DynamicRecord>(L, index);
        if (&source.Type() != &type) lua::Raise(L, fmt::format("{} expected, got {}", type.name, source.Type().name));
        return proto::Decode(type, record, proto::Encode(type, source.Data()));
    }
    // Each level keeps a key and a value on the stack while the next one runs, so room is asked
    // for at every level.
    luaL_checkstack(L, LUA_MINSTACK, "the records nest too deeply");
    // Popping only the value leaves the key for lua_next. Fields come in no fixed order, and those
    // absent from the table keep what the new record holds.
    for (lua_pushnil(L); lua_next(L, index); lua_pop(L, 1)) {
        const Field& field = CheckField(L, type, lua_gettop(L) - 1);
        (field.rule == proto::FieldRule::Repeated ? StoreAll : Store)(L, field, record, depth);
    }
}

/// Sets a field that is not a list. A table fills the field's record afresh; a record of the field's type is shared, as
/// a record got from a field is; nil restores the default.
int WriteField(lua_State* L) {
    DynamicRecord record = lua::Get<DynamicRecord>(L, 1);
    const Field& field = CheckField(L, record.Type(), 2);
    if (field.rule == proto::FieldRule::Repeated) {
        lua::Raise(L, fmt::format("{}.{} is a list, which scripts only read", record.Type().name, field.name));
    }
    // Makes a missing value nil and drops extra arguments, so that the value is on top, where
    // Store looks for it.
    lua_settop(L, 3);
    if (lua_isnil(L, 3)) {
        record.Set(field.name, {});
        return 0;
    }
    if (field.kind == FieldKind::Record && !lua_istable(L, 3)) {
        const DynamicRecord& inner = lua::Get<DynamicRecord>(L, 3);
        if (!record.Set(field.name, inner)) {
            lua::Raise(L, fmt::format("{} expected, got {}", field.recordType->name, inner.Type().name));
        }
        return 0;
    }
    // Clearing first keeps old contents from showing through: if the inner record has a = 1 and b
    // = 2, writing { a = 3 } leaves b at its default and not at 2.
    if (field.kind == FieldKind::Record) record.Set(field.name, {});
    Store(L, field, record.Data(), 0);
    return 0;
}

/// The outfit records that scripts make themselves, as pb.SuitItem() or pb.SuitItem{ BodyMassType = 2 }.
constexpr std::array<const char*, 18> kScriptRecords = {
    "PlayResourceInfo", "BodyPart",           "BodyPartData",  "BodyScale",        "ClothingPart",  "ClothingPartData",
    "HeadPart",         "ChestPart",          "ShoulderPart",  "WaistPart",        "HandPart",      "LegPart",
    "AnimationsPart",   "AnimationsPartData", "DancePartData", "HeadPhizPartData", "AccessoryPart", "SuitItem"};

/// The record type is the closure's upvalue.
int NewRecord(lua_State* L) {
    // The pointer was put there by OpenPbModule, so a call needs no lookup by name. Without an
    // argument the record keeps its defaults; a record of the same type is copied.
    const auto& type = *static_cast<const proto::RecordType*>(lua_touserdata(L, lua_upvalueindex(1)));
    const DynamicRecord record(type);
    if (!lua_isnoneornil(L, 1)) Fill(L, 1, type, record.Data(), 0);
    return lua::Return(L, record);
}

// Goes through a record even when given a plain table, so that field names and integer ranges are
// checked before anything is encoded. The bytes return as a Lua string, which may hold zeros.
int Encode(lua_State* L) {
    const DynamicRecord record(CheckType(L, 1));
    Fill(L, 2, record.Type(), record.Data(), 0);
    const Bytes wire = proto::Encode(record.Type(), record.Data());
    return lua::Return(L, std::string(wire.begin(), wire.end()));
}

int Decode(lua_State* L) {
    const DynamicRecord record(CheckType(L, 1));
    proto::Decode(record.Type(), record.Data(), lua::Get<Bytes>(L, 2));
    return lua::Return(L, record);
}

// Works both ways, from number to name and from name to number. The test is on the actual type, so
// the string "2" is looked up as a name. An unknown enum or member returns nothing, which a script
// sees as nil, where an unknown record type raises an error.
int LookUpMember(lua_State* L) {
    const proto::EnumType* type = proto::FindEnumType(lua::Get<std::string_view>(L, 1));
    if (!type) return 0;
    const bool byNumber = lua_type(L, 2) == LUA_TNUMBER;
    const auto* member = byNumber ? type->Find(lua::Get<int32_t>(L, 2)) : type->Find(lua::Get<std::string_view>(L, 2));
    if (!member) return 0;
    return byNumber ? lua::Return(L, member->name) : lua::Return(L, member->value);
}

// The function is a template argument, so each one gets a plain lua_CFunction of its own. It runs
// in the same Lua call, so NewRecord still finds its upvalue.
template <lua_CFunction kFunction>
int CallGuarded(lua_State* L) {
    return lua::Guarded(L, [L] { return kFunction(L); });
}

}  // namespace

void BindRecords(lua::Binder& binder) {
    binder.Class<DynamicRecord>("Record", lua::Audience::All)
        .Method("__index", &ReadField)
        .Method("__newindex", &WriteField)
        .Method("__tostring", [](const DynamicRecord& record) { return record.Type().name; });
}

int OpenPbModule(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"encode", &CallGuarded<Encode>}, {"decode", &CallGuarded<Decode>}, {"enum", &LookUpMember}, {}};
    luaL_newlib(L, kFunctions);
    for (const char* name : kScriptRecords) {
        const proto::RecordType* type = proto::FindRecordType(name);
        // A name that the schema lacks shows up when the module opens, not at a script's first use
        // of it.
        if (!type) throw std::logic_error(fmt::format("the schema has no record {}", name));
        // The cast only satisfies Lua's signature; NewRecord reads the type back as const. The
        // closure takes the pointer off the stack and lua_setfield the closure, so the module's
        // table is on top again after each round.
        lua_pushlightuserdata(L, const_cast<proto::RecordType*>(type));
        lua_pushcclosure(L, &CallGuarded<NewRecord>, 1);
        lua_setfield(L, -2, name);
    }
    return 1;
}

}  // namespace qv
