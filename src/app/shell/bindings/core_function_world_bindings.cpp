/*
 * Binds the part of `CoreFunction` that finds, copies and reshapes entities, along with a few
 * camera and map helpers. Functions that give or take entities are offered to map scripts alone,
 * and those that deal only in numbers, texts and points go to everybody. Lookups by owner first
 * compare that owner with the world of the calling state and answer with nothing for another
 * world. Lists from scripts pass through `Present` before native code sees them, since a Lua list
 * may hold nil entries.
 */
#include "app/shell/bindings/bindings.h"
#include "characters/avatar/animation/keyframe_tangents.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/commands/born_effect.h"
#include "characters/players/character_creation.h"
#include "characters/players/player_lookups.h"
#include "characters/tools/tool_entity_service.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/look_ups.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/scene_info.h"
#include "net/protocol/dynamic_record.h"
#include "net/protocol/records/outfit_service.h"
#include "scripting/api/objects/object_binder.h"
#include "scripting/host/lua/binder.h"
#include "world/materials/material_service.h"
#include "world/modelling/union_operation.h"
#include "world/modelling/union_operations.h"
#include "world/rendering/camera/camera.h"
#include "world/settings/camera_entity.h"
#include "world/settings/main_camera_service.h"
#include "world/terrain/map_size.h"

namespace qv {
namespace {

using namespace CoreFunction;
using EntityList = std::vector<QVEntity*>;

/// The entities of a list that a script gave, without its holes.
EntityList Present(EntityList entities) {
    // The list is taken by value, so the caller's own list keeps its holes. The order of the rest
    // is kept but positions close up: {a, nil, b} becomes {a, b}, and b moves from third to second
    // place. A list of nothing but holes becomes empty.
    std::erase(entities, nullptr);
    return entities;
}

// The lookups and helpers that give or take entities, or the curves of maps, are bound where those have objects: in
// the states of the maps, whose framework modules are the program's own. The others reach the application's modules
// too.
//
// Not bound, as they cannot cross: GetGameEntityByGameObject takes an engine node, which no script holds;
// GetHumanoid gives a component, which scripts reach as the properties of its avatar; GetSceneViewRectTransform gives
// the editor's engine rectangle; lineObject, lineRender and xiaoqiu are the nodes and the line renderer of SetLine.
//
// A state's scripts see the objects of its own world alone, as World does: where both worlds share the process, a
// lookup in the other one finds nothing, and the client's scripts never hold the server's objects.
void BindLookups(lua::Binder& binder) {
    // The lambdas below outlive this call, so they hold a pointer to the state and not a reference
    // to the binder. The state must live as long as the functions bound into it.
    const lua::State* state = &binder.GetState();
    // Asks the state for its world at each call and not once at binding. The lambdas copy `own`,
    // which is cheap, as it carries a single pointer. A new lookup that takes an owner and returns
    // an object needs the same check, or it would hand a script objects from the other world.
    const auto own = [state](int32_t owner) { return owner == state->World(); };
    // Functions that take an object in place of an owner, such as `GetChildByName`, are bound
    // without the check, because the object already settles which world is meant.
    binder.Table("CoreFunction", lua::Audience::Maps)
        .Function(
            "GetQVEntityByGuid",
            [own](int32_t guid, int32_t owner) { return own(owner) ? GetQVEntityByGuid(guid, owner) : nullptr; },
            "guid, owner: the object, or nil")
        .Function(
            "GetWorkSpaceEntity", [own](int32_t owner) { return own(owner) ? GetWorkSpaceEntity(owner) : nullptr; },
            "owner: the world's workspace")
        .Function(
            "GetTeamsEntity", [own](int32_t owner) { return own(owner) ? GetTeamsEntity(owner) : nullptr; },
            "owner: the root of the world's teams")
        .Function(
            "GetTeamEntities",
            [own](int32_t owner) {
                // The script can tell two cases apart: nil comes from the native lookup when the
                // root has no teams, while an owner of another world gives an empty list. The
                // optional type is spelled out so that both branches of the conditional agree; a
                // bare `nullptr`, as in the lookups above, would not fit a list.
                return own(owner) ? GetTeamEntities(owner) : std::optional<std::vector<QVEntity*>>(EntityList{});
            },
            "owner: the teams; nil when that root has none, and an empty list without the root")
        .Function("SetParentWorkSpace", &SetParentWorkSpace, "object: moves it under its world's workspace")
        .Function("GetChildByName", &GetChildByName, "object, name: the first child of that name, or nil")
        .Function(
            "FindFirstChildOfClass",
            [](const QVEntity* entity, int16_t classIndex, bool recursive) {
                // `FindFirstChildOfClass` is overloaded, so its bare address would be ambiguous.
                // This lambda selects the form with a numeric class index, and the next one the
                // form with a class name; both share one script name.
                return FindFirstChildOfClass(entity, classIndex, recursive);
            },
            "object, classIndex, recursive: the first child of that very class, or nil")
        .Function(
            "FindFirstChildOfClass",
            [](const QVEntity* entity, std::string_view className, bool recursive) {
                return FindFirstChildOfClass(entity, className, recursive);
            },
            "object, className, recursive")
        .Function(
            "GetCurrentCamera",
            [own](int32_t owner) -> CameraEntity* { return own(owner) ? GetCurrentCamera(owner) : nullptr; },
            "owner: the world's current camera, or nil")
        .Function("GetLargerstBlockDistance", &GetLargerstBlockDistance,
                  "object, origin, end, maxDistance: for a camera, how much nearer than maxDistance it may stand")
        .Function("SetupMaterialParam", &MaterialService::SetupMaterialParam,
                  "object: gives a part the colour, reflectance, transparency, emission and tiling of its material")
        .Function(
            "CalcPlayerMass", [](QVAvatar& avatar) { avatar.CalcPlayerMass(); },
            "avatar: the mass of its parts, at least 6")
        .Function(
            "SetKeyframeTangent",
            [](Curve* curve, float time, int32_t weightedMode, int32_t tangentMode) {
                // A nil curve makes the call do nothing; without the test, a null pointer would be
                // dereferenced.
                if (curve) AnimationUtil::SetKeyframeTangent(*curve, time, weightedMode, tangentMode);
            },
            "curve, time, weightedMode, tangentMode: shapes the segment after the key at that time: linear (2), a "
            "step (3) or eased by the weights (4)")
        .Function(
            "UnionModle",
            [](const EntityList& entities, int32_t targetGuid) {
                // The holes are dropped before the union, so {a, nil, b} unites a and b, and the
                // native code meets no null entry. The argument is const, so `Present` works on a
                // copy.
                const EntityList present = Present(entities);
                return UnionModle(present, targetGuid);
            },
            "objects, targetGuid: their union under the workspace, or nil; a client takes the room's GUID")
        .Function(
            "DivisionModle",
            [](const EntityList& entities) {
                // Filtered as for the union, but nothing is returned: the effect is on the listed
                // objects themselves. Calling it twice on the same objects turns them negative and
                // then positive again.
                const EntityList present = Present(entities);
                DivisionModle(present);
            },
            "objects: makes each negative, or positive again");
}

// CloneQVEntity is not bound: it fills a list and a map of GUIDs that its caller holds, one step of the copies that
// Clone and CloneTest give whole.
void BindCopies(lua::Binder& binder) {
    // `Clone` is bound in two forms under one name: a single entity with a flag, or a list without
    // one. Both take the parent as a pointer, so nil can be passed for it, while the single entity
    // is a reference and has to be there.
    binder.Table("CoreFunction", lua::Audience::Maps)
        .Function(
            "Clone",
            [](const QVEntity& entity, const QVEntity* parent, bool cloneableAvailable) {
                return Clone(entity, parent, cloneableAvailable);
            },
            "object, parent, cloneableAvailable: the copy of its subtree under parent, or nil")
        .Function(
            "Clone",
            [](const std::optional<EntityList>& entities, const QVEntity* parent) -> std::optional<EntityList> {
                // Nil in gives nil out, which keeps a missing list distinct from an empty one; an
                // empty list goes on to the native call.
                if (!entities) return std::nullopt;
                // The native call receives the list without its holes, so for {a, nil, b} it
                // copies two subtrees. A script should not pair copies with originals by the
                // positions in its own list.
                return Clone(Present(*entities), parent);
            },
            "objects, parent: the copies of their subtrees, every one of them under parent")
        .Function(
            "CloneTest",
            [](int32_t owner, const QVEntity& entity, const QVEntity*, bool cloneableAvailable) {
                // The third parameter is unnamed because it is not used, but it has to stay: it
                // holds the place of the parent, so that the script's fourth argument still
                // reaches `cloneableAvailable`.
                return CloneTest(owner, entity, cloneableAvailable);
            },
            "owner, object, parent, cloneableAvailable: every copy of its subtree in that world, the top first, "
            "under no parent")
        .Function("CreateAttachmentEntity", &CreateAttachmentEntity, "parent: a new attachment point under it, or nil")
        .Function("CreateIEntityByTemplateMotor6DorAttachMent", &CreateIEntityByTemplateMotor6DorAttachMent,
                  "templateName, parent: the new copy of a built-in template, its top under parent")
        .Function(
            "GetAvatarEntity",
            [](const proto::DynamicRecord& record, int32_t owner) -> QVAvatar* {
                // A record arrives without a fixed type and is converted here. If it does not
                // convert to `PlayerOutfitsInfo`, the script gets nil and no avatar is made.
                const auto info = record.As<proto::PlayerOutfitsInfo>();
                return info ? GetAvatarEntity(*info, owner) : nullptr;
            },
            "PlayerOutfitsInfo, owner: a new avatar in that outfit on free ground at the origin, or nil");
}

// No entity crosses to the script in this group: arguments and results are GUIDs, numbers, flags,
// texts, points and lists of these. That is why it can be offered to everybody, and why it lacks
// the owner check of `BindLookups`. A function that returns an object belongs in one of the other
// two groups.
void BindWorldQueries(lua::Binder& binder) {
    binder.Table("CoreFunction", lua::Audience::All)
        .Function("GetCameraRealtimeDistance", &GetCameraRealtimeDistance,
                  "cameraGuid, owner: its follow distance in the last frame; 0 for no camera")
        .Function("GetCameraFollowPoint", &GetCameraFollowPoint,
                  "cameraGuid, owner: the point it followed in the last frame")
        .Function(
            "GetMainPlayerForwardPosition",
            [](int32_t guid, int32_t owner) {
                // A lookup that finds nothing gives the script a default `Vector3` and not nil, so
                // testing the result for nil does not reveal a missing object.
                const auto* placed = GetQVEntityByGuid<QVSceneInfo>(guid, owner);
                return placed ? GetMainPlayerForwardPosition(*placed) : Vector3{};
            },
            "guid, owner: a metre ahead of the object, or just short of what is in the way")
        .Function("GetPlayerEntityGuid", &GetPlayerEntityGuid, "playerUid: the GUID of the player's avatar, or -1")
        .Function("GetPlayerAccountId", &GetPlayerAccountId, "playerUid: the player's account, or empty")
        .Function("GetMapSize", &GetMapSize, "owner: the larger of the x and z extents of the world's terrain")
        .Function("SetMapSize", &SetMapSize,
                  "owner: fits the mini-map to the terrain: its MapSize, and its Size while that is 0")
        .Function("PlayBornEffect", &PlayBornEffect, "guid, play, owner: shows or hides the object's spawn effect")
        .Function(
            "GetStringList", [] { return std::vector<std::string>{}; }, "a new empty list of texts")
        .Function(
            "GetLine", [] { return std::vector<Vector3>{}; }, "a new empty list of points");
}

}  // namespace

void BindCoreFunctionWorld(lua::Binder& binder) {
    BindLookups(binder);
    BindCopies(binder);
    BindWorldQueries(binder);
}

}  // namespace qv
