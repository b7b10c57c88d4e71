#include "characters/avatar/humanoid/human_loaded_services.h"

#include "characters/avatar/avatar.h"
#include "core/runtime/tables/body_part_names.h"
#include "world/parts/scene_primitive.h"

namespace qv {

QVHumanLoadedServices& QVHumanLoadedServices::Singleton() {
    static QVHumanLoadedServices services;
    return services;
}

bool QVHumanLoadedServices::Contains(const QVEntity& entity) const {
    return std::ranges::find(humanLoaded_, &entity, &Handle<QVEntity>::Get) != humanLoaded_.end();
}

void QVHumanLoadedServices::AddLoadedAvatar(QVAvatar& avatar) {
    std::erase_if(humanLoaded_, [](const Handle<QVEntity>& entry) { return !entry; });
    Add(avatar);
    for (QVEntity* child : avatar.GetChildren()) TakeIn(*child);
}

void QVHumanLoadedServices::TakeIn(QVEntity& child) {
    auto* part = child.As<QVScenePrimitive>();
    if (!part || !ConfigService::GetBodyPartName(part->Name()).empty()) return;
    Add(*part);
    if (part->IsActive) part->Material.Awake();
}

void QVHumanLoadedServices::Remove(const QVEntity& entity) {
    std::erase_if(humanLoaded_, [&](const Handle<QVEntity>& entry) { return entry.Get() == &entity; });
}

void QVHumanLoadedServices::Add(QVEntity& entity) {
    if (!Contains(entity)) humanLoaded_.emplace_back(entity);
}

}  // namespace qv
