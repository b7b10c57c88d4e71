/*
 * Lets scripts move, turn, scale and query models, and load them by asset id. Scripts reach the
 * same operations in two ways: as methods on a model object, or as helper functions that take a
 * GUID and an owner. The helper functions look the model up through FindModel, and an unknown GUID
 * changes nothing or gives an empty answer. RegisterModelMessages sends the server's messages
 * through the same ChangeModel, so script calls and replicated changes pass the same checks.
 */
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/transform_messages.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/containers/model.h"
#include "world/parts/part_events.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

// The owner selects the world to search, so the same GUID can be looked up on the server or on a
// client.
QVModel* FindModel(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVModel>(guid, owner);
}

/// A member function of models, as a function of GUID, argument and world; what is not finite is refused.
template <void (QVModel::*kChange)(Vector3)>
void ChangeModel(int32_t guid, Vector3 value, int32_t owner) {
    QVModel* model = FindModel(guid, owner);
    // One bad component refuses the whole vector: (1, NaN, 0) moves nothing.
    if (model && value.IsFinite()) (model->*kChange)(value);
}

Vector3 GetExtentsSize(int32_t guid, int32_t owner) {
    const QVModel* model = FindModel(guid, owner);
    // A missing model gives a zero vector, which a script cannot tell from a model without any
    // extent.
    return model ? model->GetExtents() : Vector3{};
}

int32_t GetCorePart(int32_t guid, int32_t owner) {
    const QVModel* model = FindModel(guid, owner);
    return model ? model->CorePart.Subject() : kNone;
}

/// Only a descendant may become the core part; the component refuses what cannot be one.
void SetCorePart(int32_t guid, int32_t subject, int32_t owner) {
    QVModel* model = FindModel(guid, owner);
    if (!model) return;
    // The GUID is matched against the model's own descendants, so a part elsewhere in the world,
    // or an unknown GUID, leaves the core part as it was.
    const auto descendants = model->GetDescendants();
    const bool isInside = std::ranges::any_of(descendants, [&](const QVEntity* e) { return e->GetGuid() == subject; });
    if (isInside) model->CorePart.Subject.Set(subject);
}

// Here the owner comes before the GUID, unlike in the functions above. Both are int32_t, so
// swapping them still compiles.
std::string GetUploadAssetId(int32_t owner, int32_t guid) {
    const QVModel* model = FindModel(guid, owner);
    return model ? model->UploadedAssetId : std::string();
}

int32_t CreateSpecialMesh(int32_t partGuid, int32_t owner) {
    // The parent must be a QVScenePrimitive in the owner's world; for anything else nothing is
    // created and kNone is returned.
    const auto* part = CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(partGuid, owner);
    return part ? Create(owner, QVSpecialMeshIndex, part).GetGuid() : kNone;
}

/// Answers with the keyed event of the asset id, and the first entity loaded or -1.
void GetObjectByAssetId(const std::string& assetId, std::monostate, int32_t owner) {
    GameResourceManager::Instance().LoadEntities(
        owner, assetId, [assetId, owner](const std::optional<std::vector<QVEntity*>>& entities) {
            // A failed load (no value) and an empty one both leave first null, and the event is
            // still raised, so a waiting script always gets an answer once the load reports back.
            QVEntity* first = entities && !entities->empty() ? entities->front() : nullptr;
            // The entity joins the workspace before the event, so a script that handles the event
            // finds it already in place. Only the first entity is given a parent here.
            if (first) first->SetParent(RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, owner));
            LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, kScriptModelLoaded, assetId,
                                           GuidOf(first));
        });
}

/// A model's operation on its object, refusing what is not finite.
template <void (QVModel::*kChange)(Vector3)>
void ChangeThis(QVModel& model, Vector3 value) {
    // The binder has already found the model, so only the vector is left to check.
    if (value.IsFinite()) (model.*kChange)(value);
}

void BindModelObjects(ObjectBinder models) {
    // GetExtents takes no vector, so it is bound directly, without ChangeThis.
    models.Method("MoveTo", &ChangeThis<&QVModel::MoveTo>, "position: of its core part")
        .Method("TranslateBy", &ChangeThis<&QVModel::TranslateBy>, "step")
        .Method("RotationTo", &ChangeThis<&QVModel::RotationTo>, "eulerAngles: about its core part")
        .Method("ScaleTo", &ChangeThis<&QVModel::ScaleTo>, "factors: multiplies sizes and distances from the core part")
        .Method("GetExtentsSize", &QVModel::GetExtents);
}

}  // namespace

void BindModels(ScriptApi& api) {
    // Names and argument order in these tables are what scripts call by, so changing either breaks
    // existing scripts.
    BindModelObjects(api.Objects(QVModelIndex));
    api.Helper()
        .Function("QVModel_MoveTo", &ChangeModel<&QVModel::MoveTo>, "guid, position, owner: of its core part")
        .Function("QVModel_TranslateBy", &ChangeModel<&QVModel::TranslateBy>, "guid, step, owner")
        .Function("QVModel_RotationTo", &ChangeModel<&QVModel::RotationTo>,
                  "guid, eulerAngles, owner: about its core part")
        .Function("QVModel_ScaleTo", &ChangeModel<&QVModel::ScaleTo>,
                  "guid, factors, owner: multiplies sizes and distances from the core part")
        .Function("QVModel_GetExtentsSize", &GetExtentsSize, "guid, owner")
        .Function("QVModel_GetCorePartForLua", &GetCorePart, "guid, owner")
        .Function("QVModel_SetCorePartForLua", &SetCorePart, "guid, subject, owner: one of its descendants")
        .Function("QVModel_GetUploadAssetId", &GetUploadAssetId, "owner, guid")
        .Function("QVModel_GetObjectByAssetId", &GetObjectByAssetId,
                  "assetId, callback, owner: the callback is not called; the keyed event of the asset id answers")
        .Function("QVPart_CreateSpecialMesh", &CreateSpecialMesh, "partGuid, owner: a new special mesh under it");
    // The room server's own transform messages reach the clients by replication; these only let scripts call them.
    api.Table("TransformHelper")
        .Function(
            "Server_SyncPosition", [](int32_t, Vector3, bool) {}, "guid, position, isEditor: does nothing")
        .Function(
            "Server_SyncRotation", [](int32_t, Vector3, bool) {}, "guid, rotation, isEditor: does nothing")
        .Function(
            "Server_SyncScale", [](int32_t, Vector3) {}, "guid, scale: does nothing");
}

void RegisterModelMessages() {
    // Each client repeats on its own copy what the server did to a model.
    ClientCmdProcessSystem::On<SC_ModelMoveTo>(
        [](const SC_ModelMoveTo& move) { ChangeModel<&QVModel::MoveTo>(move.guid, move.position, CLIENT_OWNER); });
    // A GUID that this client does not have is passed over silently, as in any other ChangeModel
    // call.
    ClientCmdProcessSystem::On<SC_ModelRotationTo>([](const SC_ModelRotationTo& turn) {
        ChangeModel<&QVModel::RotationTo>(turn.guid, turn.rotation, CLIENT_OWNER);
    });
    ClientCmdProcessSystem::On<SC_ModelScaleTo>(
        [](const SC_ModelScaleTo& scale) { ChangeModel<&QVModel::ScaleTo>(scale.guid, scale.scale, CLIENT_OWNER); });
}

}  // namespace qv
