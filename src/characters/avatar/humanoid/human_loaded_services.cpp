/*
 * Keeps one process-wide pair of entity lists, loaded humanoids and deactivated parts, and
 * searches them one by one by address. Handles whose entity is gone are swept out only when
 * AddLoadedAvatar or Deactivate runs, so either list may hold empty ones in between.
 */
#include "characters/avatar/humanoid/human_loaded_services.h"

#include "characters/avatar/avatar.h"
#include "world/parts/scene_primitive.h"

namespace qv {

QVHumanLoadedServices& QVHumanLoadedServices::Singleton() {
    static QVHumanLoadedServices services;
    return services;
}

namespace {

bool Lists(const std::vector<Handle<QVEntity>>& list, const QVEntity& entity) {
    // An empty handle gives null here, which matches no entity.
    return std::ranges::find(list, &entity, &Handle<QVEntity>::Get) != list.end();
}

}  // namespace

bool QVHumanLoadedServices::Contains(const QVEntity& entity) const {
    return Lists(humanLoaded_, entity);
}

void QVHumanLoadedServices::AddLoadedAvatar(QVAvatar& avatar) {
    std::erase_if(humanLoaded_, [](const Handle<QVEntity>& entry) { return !entry; });
    // The avatar is entered before its children are taken in, so Contains already holds for it
    // while SetBodys runs.
    Add(avatar);
    for (QVEntity* child : avatar.GetChildren()) {
        if (child->As<QVScenePrimitive>()) avatar.SetBodys(*child);
    }
}

bool QVHumanLoadedServices::IsDeactivated(const QVEntity& entity) const {
    return Lists(deactiveHumanoidPart_, entity);
}

void QVHumanLoadedServices::Deactivate(QVEntity& entity) {
    std::erase_if(deactiveHumanoidPart_, [](const Handle<QVEntity>& entry) { return !entry; });
    if (!IsDeactivated(entity)) deactiveHumanoidPart_.emplace_back(entity);
}

void QVHumanLoadedServices::Remove(const QVEntity& entity) {
    std::erase_if(humanLoaded_, [&](const Handle<QVEntity>& entry) { return entry.Get() == &entity; });
}

void QVHumanLoadedServices::Add(QVEntity& entity) {
    if (!Contains(entity)) humanLoaded_.emplace_back(entity);
}

}  // namespace qv
