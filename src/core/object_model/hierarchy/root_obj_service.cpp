/*
 * Keeps one table of framework roots per world, keyed by framework type. Roots enter themselves
 * through SetRootEntity as they are deserialised, and all the other look-ups read the table
 * through GetRootEntityByType.
 */
#include "core/object_model/hierarchy/root_obj_service.h"

#include <unordered_map>

#include "core/object_model/entity.h"

namespace qv {
namespace {

using enum FrameWorkType;

constexpr FrameWorkType kRootOrder[] = {Translate,   GameSetting,      Players,       WorkSpace,     StarterPlayers,
                                        GameUI,      StarterPack,      ServerStorage, CommonStorage, Team,
                                        ServerLogic, ClientfirstLogic, EditorDelete};

using RootObjService::RootTable;

PerWorld<RootTable>& Roots() {
    // Created at first use, so it is ready even for a caller that runs during static
    // initialisation.
    static PerWorld<RootTable> roots;
    return roots;
}

}  // namespace

const RootTable& RootObjService::GetRootDic(int32_t owner) {
    return Roots()[owner];
}

QVEntity* RootObjService::GetRootEntityByType(FrameWorkType type, int32_t owner) {
    const RootTable& roots = GetRootDic(owner);
    const auto found = roots.find(type);
    return found == roots.end() ? nullptr : found->second.Get();
}

void RootObjService::SetRootEntity(QVEntity& entity, int32_t owner) {
    // The entity must have its ServiceType by now, since that is the key. The index makes an empty
    // entry for a new type, and an entry that still holds a root is left alone, so the first one
    // wins.
    Handle<QVEntity>& root = Roots()[owner][entity.GoTree.ServiceType()];
    if (!root) root = entity;
}

std::vector<QVEntity*> RootObjService::GetAllRootEntity(int32_t owner) {
    std::vector<QVEntity*> roots;
    // The table is unordered, so the fixed list supplies the order; a root whose type is not in
    // that list is left out.
    for (const FrameWorkType type : kRootOrder) {
        if (QVEntity* root = GetRootEntityByType(type, owner)) roots.push_back(root);
    }
    return roots;
}

bool RootObjService::CheckIsService(const QVEntity& entity) {
    return entity.IsRootService || entity.IsSecondaryService;
}

void RootObjService::Clear() {
    Roots() = {};
}

QVEntity* CoreFunction::GetWorkSpaceEntity(int32_t owner) {
    return RootObjService::GetRootEntityByType(WorkSpace, owner);
}

void CoreFunction::SetParentWorkSpace(QVEntity& entity) {
    entity.SetParent(GetWorkSpaceEntity(entity.owner));
}

}  // namespace qv
