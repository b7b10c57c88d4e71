#pragma once

struct lua_State;

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

/// Lets a proto::DynamicRecord cross into Lua, where its fields are read and written by name. A repeated field is a
/// zero-based list, read only.
void BindRecords(lua::Binder& binder);

/// Pushes the module `pb`, which knows the program's own schema:
///
///     pb.encode("CSEnterRoom", { uid = 5 })   the wire form, as a string; takes a record in place of the table too
///     pb.decode("SCEnterRoom", bytes)         a record
///     pb.enum("RESP", "Ok")                   a member's number, or a number's name; nil if there is none
///     pb.SuitItem{ BodyMassType = 2 }         a new record of one of the outfit's eighteen types, filled from the
///                                             table if one is given
int OpenPbModule(lua_State* L);

}  // namespace qv
