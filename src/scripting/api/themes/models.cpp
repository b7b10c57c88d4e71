/*
 * Gives scripts their operations on models, materials and vehicle seats. BindModels offers the
 * model operations twice: as methods on a model object and as flat functions that find the model
 * from a GUID and an owner. The flat functions answer a failed lookup with a neutral value or do
 * nothing, so a script gets no error from them. RegisterModelMessages sends the server's move,
 * turn and scale messages through the same ChangeModel template as the flat functions, so both
 * obey the same checks.
 */
#include <fmt/format.h>

#include <array>

#include "characters/vehicles/vehicle_commands.h"
#include "characters/vehicles/vehicle_seat.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "engine/base/text.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/transform_messages.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"
#include "scripting/api/themes/themes.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/joint_helper.h"
#include "world/joints/welds/split_joint.h"
#include "world/materials/material_component.h"
#include "world/parts/containers/model.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

// Gives null when the owner's world has no such model, and every caller tests for that before
// using the result.
QVModel* FindModel(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVModel>(guid, owner);
}

/// A member function of models, as a function of GUID, argument and world; what is not finite is refused.
template <void (QVModel::*kChange)(Vector3)>
void ChangeModel(int32_t guid, Vector3 value, int32_t owner) {
    QVModel* model = FindModel(guid, owner);
    // A missing model and a refused value both end silently, so the caller cannot tell either from
    // success. The member function is a template argument, which makes each instantiation a plain
    // function whose address BindModels can register.
    if (model && value.IsFinite()) (model->*kChange)(value);
}

Vector3 GetExtentsSize(int32_t guid, int32_t owner) {
    const QVModel* model = FindModel(guid, owner);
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
    const auto descendants = model->GetDescendants();
    // Compares GUIDs over the whole subtree, not just the direct children. A GUID that matches no
    // descendant leaves the present core part as it was.
    const bool isInside = std::ranges::any_of(descendants, [&](const QVEntity* e) { return e->GetGuid() == subject; });
    if (isInside) model->CorePart.Subject.Set(subject);
}

// Takes the owner first and the GUID second, the reverse of its neighbours. Both are int32_t, so
// swapped arguments would still compile and merely look up the wrong entity.
std::string GetUploadAssetId(int32_t owner, int32_t guid) {
    const QVModel* model = FindModel(guid, owner);
    return model ? model->UploadedAssetId : std::string();
}

/// Welds every weldable part of the model to the first. A second call welds them again.
void MakeJoints(int32_t guid, int32_t owner) {
    const QVModel* model = FindModel(guid, owner);
    if (!model) return;
    std::vector<QVEntity*> candidates;
    // The candidates are gathered before the first weld is made, because each weld is parented to
    // the hub and so changes the tree that is being listed.
    for (QVEntity* descendant : model->GetDescendants()) {
        if (!descendant->IsDestroyed() && JointHelper::IsCanAutoSplit(descendant)) candidates.push_back(descendant);
    }
    // One part has nothing to be welded to. The test also protects front() and subspan(1) below,
    // which are undefined on an empty list.
    if (candidates.size() < 2) return;
    QVEntity* hub = candidates.front();
    // The welds form a star around the hub, not a chain: candidates A, B, C and D without a tool
    // among them give A-B, A-C and A-D.
    for (const QVEntity* candidate : std::span(candidates).subspan(1)) {
        // A tool gets no weld. If the hub itself is a tool, every pair is skipped and the call
        // makes nothing.
        if (hub->IsA(QVToolIndex) || candidate->IsA(QVToolIndex)) continue;
        auto* weld = dynamic_cast<QVSplitJoint*>(JointHelper::CreateJoint(QVSplitJointIndex, owner));
        // The cast gives null both for a joint that was not created and for one of another type,
        // and either way only this pair is passed over.
        if (!weld) continue;
        weld->SetParent(hub);
        weld->joint.ConnectedAnchor.Set({});
        weld->joint.Anchor.Set({});
        // Each weld gets a fresh GUID of its own here. The connected target is set last, when the
        // parent, both anchors and this GUID are already in place.
        weld->joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
        weld->joint.ConnectedTarget.Set(candidate->GetGuid());
    }
}

/// The looks that a part can take, by number from 1: the rows of the material table.
constexpr std::array<std::string_view, 54> kMaterialTypes = {
    "suliao01", "suliao04",  "jinshu01",  "jinshu02", "mucai01",  "mucai02",   "mucai03",  "mucai04",   "zhiwu01",
    "cao01",    "bu01",      "bu02",      "bu03",     "yanshi01", "yanshi02",  "yanshi07", "yanshi03",  "yanshi04",
    "yanshi05", "yanshi06",  "qiang01",   "qiang02",  "bing01",   "boli01",    "jinshu03", "cizhuan01", "bu04",
    "yanshi08", "yanshi09",  "mucai05",   "suliao03", "neon",     "cizhuan02", "pimao01",  "yanshi10",  "jinshu04",
    "tuan01",   "tuan02",    "mucai06",   "yanshi12", "yanshi13", "cizhuan03", "qiang08",  "zhuanwa01", "zhiwu02",
    "tuan03",   "cizhuan04", "cizhuan05", "yanshi14", "suliao05", "jinshu05",  "jinshu06", "suliao02",  "qiang09"};

/// A number that is no member is kept as its digits.
std::string MaterialTypeName(int32_t type) {
    // Numbers start at 1 and the array at 0: 1 gives "suliao01", 54 gives "qiang09", while 0 and
    // 55 lie outside and become "0" and "55". The order of the rows is therefore what scripts see
    // as numbers, and a row inserted in the middle would renumber all that follow it.
    const bool isMember = type >= 1 && type <= static_cast<int32_t>(kMaterialTypes.size());
    return isMember ? std::string(kMaterialTypes[type - 1]) : std::to_string(type);
}

// The reverse of MaterialTypeName: "neon" stands at index 31 and gives 32. A name that is not in
// the table is read as a number, so a kept "55" comes back as 55, and text that does not parse
// gives kNone.
int32_t MaterialTypeNumber(std::string_view name) {
    const auto found = std::ranges::find(kMaterialTypes, name);
    if (found != kMaterialTypes.end()) return static_cast<int32_t>(found - kMaterialTypes.begin()) + 1;
    return ParseNumber<int32_t>(name).value_or(kNone);
}

QVMaterialComponent* FindMaterial(int32_t guid, int32_t owner) {
    return QVMaterialComponent::Of(CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(guid, owner));
}

void SetMaterial(int32_t guid, int32_t type, int32_t owner) {
    // The component holds a name, not a number, so the type is translated here and translated back
    // in GetMaterial.
    if (QVMaterialComponent* material = FindMaterial(guid, owner)) material->Material.Set(MaterialTypeName(type));
}

int32_t GetMaterial(int32_t guid, int32_t owner) {
    const QVMaterialComponent* material = FindMaterial(guid, owner);
    // kNone has two causes that a script cannot tell apart: no material was found, or its name is
    // neither in the table nor a number.
    return material ? MaterialTypeNumber(material->Material()) : kNone;
}

int32_t CreateSpecialMesh(int32_t partGuid, int32_t owner) {
    const auto* part = CoreFunction::GetQVEntityByGuid<QVScenePrimitive>(partGuid, owner);
    // Create answers with a reference, so the new mesh needs no null test; only the part's lookup
    // can lead to kNone.
    return part ? Create(owner, QVSpecialMeshIndex, part).GetGuid() : kNone;
}

/// Answers with the keyed event of the asset id, and the first entity loaded or -1.
void GetObjectByAssetId(const std::string& assetId, std::monostate, int32_t owner) {
    // The callback holds its own copy of the asset id, since the parameter is a reference that may
    // be gone by the time the load ends. The std::monostate parameter only fills the place of the
    // script's callback.
    GameResourceManager::Instance().LoadEntities(
        owner, assetId, [assetId, owner](const std::optional<std::vector<QVEntity*>>& entities) {
            // A load without a result and a load with an empty list are treated alike: there is no
            // first entity.
            QVEntity* first = entities && !entities->empty() ? entities->front() : nullptr;
            if (first) first->SetParent(RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, owner));
            // Raised after the entity is put under the workspace, so a listener finds it in its
            // place. It is raised for a failed load too, so a script that waits for the answer
            // still gets one.
            LuaCmdService::ProcessLuaEvent(owner, LuaCmdService::ConcatGuid, QVEventType::AssetService_LoadModel_,
                                           assetId, GuidOf(first));
        });
}

/// A model's operation on its object, refusing what is not finite.
template <void (QVModel::*kChange)(Vector3)>
void ChangeThis(QVModel& model, Vector3 value) {
    if (value.IsFinite()) (model.*kChange)(value);
}

// The object is already at hand here, so the changes skip the lookup and keep only the finite
// test. MakeJoints goes back through the GUID so that both forms share one body.
void BindModelObjects(ObjectBinder models) {
    models.Method("MoveTo", &ChangeThis<&QVModel::MoveTo>, "position: of its core part")
        .Method("TranslateBy", &ChangeThis<&QVModel::TranslateBy>, "step")
        .Method("RotationTo", &ChangeThis<&QVModel::RotationTo>, "eulerAngles: about its core part")
        .Method("ScaleTo", &ChangeThis<&QVModel::ScaleTo>, "factors: multiplies sizes and distances from the core part")
        .Method("GetExtentsSize", &QVModel::GetExtents)
        .Method(
            "MakeJoints", [](const QVModel& model) { MakeJoints(model.GetGuid(), model.owner); },
            "welds its parts to the first of them");
}

}  // namespace

void BindModels(ScriptApi& api) {
    BindModelObjects(api.Objects(QVModelIndex));
    // The text after a function names its arguments in call order and has to change together with
    // the signature.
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
        .Function("QVModel_MakeJoints", &MakeJoints, "guid, owner: welds its parts to the first of them")
        .Function("QVModel_GetObjectByAssetId", &GetObjectByAssetId,
                  "assetId, callback, owner: the callback is not called; the keyed event of the asset id answers")
        .Function("QVMaterial_SetMaterial", &SetMaterial, "guid, materialType, owner")
        .Function("QVMaterial_GetMaterial", &GetMaterial, "guid, owner: -1 for a look that is no material type")
        .Function("QVPart_CreateSpecialMesh", &CreateSpecialMesh, "partGuid, owner: a new special mesh under it");
    // TODO(world/modelling): QVMesh_UnionOperationForLua and QVMesh_NegateOperationForLua, with the solid modeller
    api.Helper().Function(
        "ResetCarPosition",
        [](int32_t partid, int32_t owner) {
            // Looking the part up as a vehicle seat is also the test of its kind: the GUID of any
            // other entity does nothing.
            if (const auto* seat = CoreFunction::GetQVEntityByGuid<QVVehicleSeat>(partid, owner)) {
                CoreFunction::ResetCarPosition(partid, seat->VehicleSeat.Guid(), owner);
            }
        },
        "partid, owner: rights the vehicle of a vehicle seat where its physics runs");
    // GetColloderBoundsSize is not bound: it takes engine colliders, which no script can hold.
    // The room server's own transform messages reach the clients by replication; these only let scripts call them.
    api.Table("TransformHelper")
        .Function(
            "Server_SyncPosition", [](int32_t, Vector3, bool) {}, "guid, position, isEditor: does nothing")
        .Function(
            "Server_SyncRotation", [](int32_t, Vector3, bool) {}, "guid, rotation, isEditor: does nothing")
        .Function(
            "Server_SyncScale", [](int32_t, Vector3) {}, "guid, scale: does nothing");
}

// The handlers apply each message in the world of CLIENT_OWNER. ChangeModel ignores a message
// about a model that this client does not have, or one whose vector is not finite.
void RegisterModelMessages() {
    // Each client repeats on its own copy what the server did to a model.
    ClientCmdProcessSystem::On<SC_ModelMoveTo>(
        [](const SC_ModelMoveTo& move) { ChangeModel<&QVModel::MoveTo>(move.guid, move.position, CLIENT_OWNER); });
    ClientCmdProcessSystem::On<SC_ModelRotationTo>([](const SC_ModelRotationTo& turn) {
        ChangeModel<&QVModel::RotationTo>(turn.guid, turn.rotation, CLIENT_OWNER);
    });
    ClientCmdProcessSystem::On<SC_ModelScaleTo>(
        [](const SC_ModelScaleTo& scale) { ChangeModel<&QVModel::ScaleTo>(scale.guid, scale.scale, CLIENT_OWNER); });
}

}  // namespace qv
