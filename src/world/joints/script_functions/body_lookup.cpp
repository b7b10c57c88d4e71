/*
 * Binds the PhysicsHelper table for scripts. Most entries hand over the C++ functions unchanged;
 * two go through wrappers here, and two do nothing. SortInsertInPlace is needed because the vector
 * read from a script value is a copy: it sorts into the copy to find the place, then repeats the
 * insertion in the script's own table. InverseTransformPointOf accepts nil objects, where the C++
 * function takes references.
 */
#include "world/joints/body_lookup.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/api/script_api.h"
#include "scripting/host/lua/list.h"
#include "world/joints/script_functions/script_functions.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/bodies/body_settings.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using namespace PhysicsHelper;

/// Inserts argument 2 into the list or array table of argument 1 in place, as PhysicsHelper::SortInsert does. The
/// list takes the whole number by which the value was placed, so that it stays a list of whole numbers.
int SortInsertInPlace(lua_State* L) {
    std::vector<int32_t> sorted = lua::Get<std::vector<int32_t>>(L, 1);
    const int32_t value = lua::Get<int32_t>(L, 2);
    const auto at = static_cast<int>(SortInsert(sorted, value));
    lua_getfield(L, 1, "Insert");
    // A table with an Insert function is taken for a list, and the call passes the list, the
    // position counted from 0 and the value. A plain array has no such function and is shifted by
    // hand below.
    if (lua_isfunction(L, -1)) {
        // A list, which counts its items itself.
        lua_pushvalue(L, 1);
        lua_pushinteger(L, at);
        lua::Push(L, value);
        lua_call(L, 3, 0);
        return 0;
    }
    lua_pop(L, 1);
    const int count = lua::PushItems(L, 1);
    // Runs from the end so that no item is overwritten before it has moved. For 9, 5, 2 and the
    // value 4 the position is 2: slot 3 moves to slot 4, and 4 goes into slot 3. When the value
    // belongs at the end, nothing moves.
    for (int slot = count; slot > at; --slot) {
        lua_rawgeti(L, -1, slot);
        lua_rawseti(L, -2, slot + 1);
    }
    lua::Push(L, value);
    lua_rawseti(L, -2, at + 1);
    return 0;
}

Vector3 InverseTransformPointOf(const QVSceneInfo* into, const QVSceneInfo* from, Vector3 point) {
    // Zero is a possible point as well, so a script cannot tell it from a missing object.
    return into && from ? InverseTransformPoint(*into, *from, point) : Vector3::Zero();
}

}  // namespace

void BindBodyLookup(ScriptApi& api) {
    api.Table("PhysicsHelper")
        .Function("FindRelateToPhysBone", &FindRelateToPhysBone,
                  "avatar, bone, needAvatar: the body that carries the bone; without a bone the main one")
        .Function("GetHumanRagDollPart", &GetHumanRagDollPart,
                  "avatar, part: the body that carries the bone that the part hangs on")
        .Function("GetHumanRagDollPartRigidbody", &GetHumanRagDollPartRigidbody,
                  "avatar, part: the ragdoll bone's body that takes the part's mass, or nil")
        .Function("GetHumanRagDollPartColliders", &GetHumanRagDollPartColliders,
                  "avatar, object: the colliders of the ragdoll bone that the object hangs on, or nil")
        .Function("GetVaildRigidBody", &GetVaildRigidBody,
                  "assembly, object, needAvatar: the body that moves them; an assembly or a part gets one if need be")
        .Function("GetSplitTreeEntity", &GetSplitTreeEntity, "object: the assembly of a part, or nil")
        .Function("FindParentAvatar", &FindParentAvatar,
                  "entity, isAdd: the avatar of a body part, or that which wears it; without isAdd, which wore it")
        .Function("InverseTransformPoint", &InverseTransformPointOf,
                  "object, other, point: from the other's space into the object's; zero unless both are awake")
        .Function("InitRigidBodyPhysicsProperty", &InitRigidBodyPhysicsProperty,
                  "body: gives it the drags and thresholds that bodies start with")
        .Function("SortInsert", &SortInsertInPlace, "list, value: inserts it into the list, which is largest first")
        // Kept for the maps that call them; the skeleton's bones are left as they are.
        .Function(
            "PhysicsBoneColliderStateChange", [](QVEntity*, bool) {}, "bone, flag: does nothing")
        .Function(
            "CreatRagdoll", [](QVEntity*) {}, "entity: does nothing");
}

}  // namespace qv
