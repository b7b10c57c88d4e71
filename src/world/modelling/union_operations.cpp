#include "world/modelling/union_operations.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_service.h"
#include "world/modelling/model_merge.h"
#include "world/modelling/union_operation.h"

namespace qv {
namespace {

/// The entities of the world, with a gap for a GUID that names none.
std::vector<QVEntity*> Lookup(std::span<const int32_t> guids, int32_t owner) {
    std::vector<QVEntity*> entities;
    for (const int32_t guid : guids) entities.push_back(QVEntityManager::GetQVEntityByGuid(guid, owner));
    return entities;
}

int32_t GuidOf(const QVUnionOperation* made) {
    return made ? made->GetGuid() : -1;
}

}  // namespace

namespace UnionOperations {

bool IsRecordedOnly(int32_t owner) {
    return owner == SERVER_OWNER && !QVAppService::sharedInstance().IsDebugMode;
}

bool CarriesOutRecorded(int32_t owner) {
    // Every client world copies its room's server world, a local game's included.
    if (owner == CLIENT_OWNER) return CoreFunction::IsClientAppType();
    return IsRecordedOnly(owner);
}

int32_t Unite(std::span<const int32_t> guids, int32_t owner, int32_t target) {
    const std::vector<QVEntity*> entities = Lookup(guids, owner);
    return GuidOf(ModelMerge::Merge(entities, target, owner));
}

int32_t Cut(int32_t targetPart, std::span<const int32_t> cutters, int32_t owner, int32_t target) {
    std::vector<QVEntity*> entities = Lookup(cutters, owner);
    ModelMerge::Division(entities);
    // The cutters look as they did before whatever becomes of the merge, even when it fails.
    struct FlipBack {
        std::span<QVEntity* const> cutters;
        ~FlipBack() { ModelMerge::Division(cutters); }
    };
    const std::vector<QVEntity*> flipped = entities;
    const FlipBack flipBack{flipped};
    entities.push_back(QVEntityManager::GetQVEntityByGuid(targetPart, owner));
    return GuidOf(ModelMerge::Merge(entities, target, owner));
}

int32_t Record(bool isCut, std::span<const int32_t> guids, int32_t targetPart) {
    if (guids.empty()) throw std::invalid_argument("no parts to unite");
    QVEntity* first = QVEntityManager::GetQVEntityByGuid(guids.front(), SERVER_OWNER);
    if (!first) throw std::invalid_argument(fmt::format("{} names no entity of world 1", guids.front()));
    // The peers carry it out, and would each refuse it: the script hears of it here, at its line.
    std::vector<QVEntity*> entities = Lookup(guids, SERVER_OWNER);
    if (isCut) entities.push_back(QVEntityManager::GetQVEntityByGuid(targetPart, SERVER_OWNER));
    ModelMerge::RequireBoundedWork(entities);
    QVUnionOperation& made = ModelMerge::GeneratedEntity(*first);
    made.UnionMesh.SyncUnionMeshOperation.Set(
        {.UnionMeshOperationType =
             isCut ? SyncUnionMeshOperationType::NegateOperation : SyncUnionMeshOperationType::UnionOperation,
         .Guids = std::vector<int32_t>(guids.begin(), guids.end()),
         .TargetGuid = isCut ? targetPart : 0});
    CoreFunction::SetParentWorkSpace(made);
    return made.GetGuid();
}

}  // namespace UnionOperations

namespace CoreFunction {

QVUnionOperation* UnionModle(std::span<QVEntity* const> entities, int32_t targetGuid) {
    QVUnionOperation* made = ModelMerge::Merge(entities, targetGuid);
    if (made) SetParentWorkSpace(*made);
    return made;
}

void DivisionModle(std::span<QVEntity* const> entities) {
    ModelMerge::Division(entities);
}

}  // namespace CoreFunction

}  // namespace qv
