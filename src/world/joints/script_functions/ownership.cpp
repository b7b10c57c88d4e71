#include "core/object_model/entity_extension.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/list.h"
#include "world/joints/body_lookup.h"
#include "world/joints/ownership/joint_record.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/script_functions/script_functions.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using lua::Defaults;

/// Nil for an object that is not synchronised; the start is listed only when a ring of joints leads back to it.
std::optional<std::vector<QVEntity*>> GetRelateToJoint(QVSceneInfo* object) {
    if (!EntityExtension::IsValid(object) || !PhysicsHelper::GetNeedSyncNetComponent(object)) return std::nullopt;
    const std::vector<QVSceneInfo*> joined = PhysicsHelper::GetRelateToJoint(object);
    return std::vector<QVEntity*>(joined.begin(), joined.end());
}

/// The living objects in the list or array table at `index`.
std::vector<QVEntity*> ObjectsIn(lua_State* L, int index) {
    if (!lua::IsListOrTable(L, index)) luaL_typerror(L, index, "list");
    std::vector<QVEntity*> objects;
    const int count = lua::PushItems(L, index);
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        if (QVEntity* entity = TestObject(L, -1)) objects.push_back(entity);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return objects;
}

/// Appends to the list or array table at `index`.
void AppendTo(lua_State* L, int index, QVEntity& entity) {
    lua_getfield(L, index, "Add");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, index);
        lua::Push(L, entity);
        lua_call(L, 2, 0);
        return;
    }
    lua_pop(L, 1);
    lua::Push(L, entity);
    lua_rawseti(L, index, static_cast<int>(lua_objlen(L, index)) + 1);
}

/// The walk of GetRelateToJoint from argument 1 itself, into the lists of arguments 2 and 3, which the script keeps
/// from walk to walk: the synchronised objects found, and the objects and joints visited, each appended once.
int RelateToJointInPlace(lua_State* L) {
    auto* start = dynamic_cast<QVSceneInfo*>(TestObject(L, 1));
    std::vector<QVSceneInfo*> joined;
    for (QVEntity* entity : ObjectsIn(L, 2)) {
        if (auto* object = dynamic_cast<QVSceneInfo*>(entity)) joined.push_back(object);
    }
    PhysicsHelper::VisitedByWalk visited;
    for (const QVEntity* entity : ObjectsIn(L, 3)) visited.TryAdd(entity, true);
    if (!EntityExtension::IsValid(start)) return 0;
    const size_t listed = joined.size();
    const size_t met = visited.Size();
    PhysicsHelper::RelateToJoint(*start, joined, visited);
    for (size_t i = listed; i < joined.size(); ++i) AppendTo(L, 2, *joined[i]);
    size_t at = 0;
    for (const auto& entry : visited) {
        if (at++ >= met) AppendTo(L, 3, const_cast<QVEntity&>(*entry.first));
    }
    return 0;
}

void CheckBodyJointRecord(QVEntity* parent, QVEntity* target, QVEntity* joint, bool isAdd) {
    if (joint) PhysicsHelper::CheckBodyJointRecord(parent, target, *joint, isAdd);
}

}  // namespace

// The synchronisation's own record of a body is not handed out: it goes with the body's synchronisation, and a script
// could hold it longer. The objects stand for their records here.
void BindOwnership(ScriptApi& api) {
    using namespace PhysicsHelper;
    api.Table("PhysicsHelper")
        .Function("GetNetworkOwner", &GetNetworkOwner,
                  "object: the uid of the player who simulates it, 0 for the server, -1 when it is not synchronised")
        .Function("GetNetworkOwnershipAuto", &GetNetworkOwnershipAuto,
                  "object: whether the synchronisation hands it over by itself")
        .Function("CheckOwnerShipBelongSelf", &CheckOwnerShipBelongSelf, "object: whether this side simulates it")
        .Function("GetRelateToJoint", &qv::GetRelateToJoint,
                  "object: the synchronised objects that its joints lead to; nil when it is not synchronised")
        .Function("RelateToJoint", &RelateToJointInPlace,
                  "object, found, visited: walks on from the object itself, appending to the two lists the "
                  "synchronised objects that its joints lead to and the objects and joints met, each once")
        .Function("SetNetworkOwner", &SetNetworkOwner, Defaults(false, false),
                  "object, uid [, isRecord [, needResetJoint]]: gives it and what is joined to it to the player, or "
                  "to the server for 0; with isRecord an object not yet synchronised keeps the request; not for an "
                  "anchored part, nor for a uid past 20")
        .Function("SetNetworkOwnershipAuto", &SetNetworkOwnershipAuto, Defaults(false),
                  "object [, isRecord]: lets the synchronisation hand it and what is joined to it over again; not for "
                  "avatars and anchored parts")
        .Function("SetNetworkOwnershipLocked", &SetNetworkOwnershipLocked,
                  "object, locked: whether touching keeps it and what is joined to it from being taken over; not "
                  "for avatars and anchored parts")
        .Function("CheckBodyJointRecord", &qv::CheckBodyJointRecord,
                  "part, otherPart, joint, isAdd: relates the joint to the bodies and avatars at its ends, and gives "
                  "both ends one owner, or lets go of them")
        .Function("DestroyAllJoint", &DestroyAllJoint,
                  "part: destroys the joints and welds that hang on it or aim at it")
        .Function("IgnoreCollisions", &IgnoreCollisions,
                  "guid, otherGuid, ignore, owner: whether the two parts pass through each other")
        .Function(
            "IsSplit", [](const QVScenePrimitive* part) { return part && IsSplit(*part); },
            "part: whether a weld that has a target holds it");
}

}  // namespace qv
