/*
 * Copies entities with their subtrees in two steps. CloneQVEntity walks down the tree, enters each
 * copy into the world and records its new GUID under the old one; ProcessGoTreeIDAfterLoad then
 * takes the whole batch with that map to link it. A new parent is set only after that.
 */
#include "core/object_model/entity_cloning.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/go_tree_helper.h"

namespace qv::CoreFunction {

QVEntity* Clone(const QVEntity& entity, const QVEntity* parent, bool cloneableAvailable) {
    const std::vector<QVEntity*> copies = CloneTest(entity.owner, entity, cloneableAvailable);
    if (copies.empty()) return nullptr;
    copies.front()->SetParent(parent);
    return copies.front();
}

std::vector<QVEntity*> Clone(const std::vector<QVEntity*>& entities, const QVEntity* parent) {
    std::vector<QVEntity*> copies;
    GuidMap guids;
    // One map serves the batch, so an entity that is listed and also lies below another listed one
    // is copied once: A and its child B give two copies, not three.
    for (const QVEntity* entity : entities) CloneQVEntity(entity->owner, *entity, copies, guids, false);
    GoTreeHelper::ProcessGoTreeIDAfterLoad(copies, &guids, true);
    for (QVEntity* copy : copies) copy->SetParent(parent);
    return copies;
}

std::vector<QVEntity*> CloneTest(int32_t owner, const QVEntity& entity, bool cloneableAvailable) {
    std::vector<QVEntity*> copies;
    GuidMap guids;
    CloneQVEntity(owner, entity, copies, guids, cloneableAvailable);
    GoTreeHelper::ProcessGoTreeIDAfterLoad(copies, &guids, true);
    return copies;
}

void CloneQVEntity(int32_t owner, const QVEntity& entity, std::vector<QVEntity*>& copies, GuidMap& guids,
                   bool cloneableAvailable) {
    if (guids.contains(entity.GetGuid()) || (cloneableAvailable && !entity.IsCloneable())) return;
    QVEntity& copy = entity.Clone();
    copy.Info.ClassNameIndex.Set(entity.Info.ClassNameIndex());
    copy.owner = owner;
    copy.EnterWorld();
    copies.push_back(&copy);
    guids[entity.GetGuid()] = copy.GetGuid();
    // Walks a copy of the child list, so that the loop does not depend on the list staying
    // unchanged while copies are made.
    for (const int32_t guid : std::vector(entity.GoTree.Childs())) {
        if (const QVEntity* child = GetQVEntityByGuid(guid, owner)) {
            CloneQVEntity(owner, *child, copies, guids, cloneableAvailable);
        }
    }
}

}  // namespace qv::CoreFunction
