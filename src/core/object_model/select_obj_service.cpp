#include "core/object_model/select_obj_service.h"

#include "core/object_model/class_index.h"
#include "core/object_model/entity.h"
#include "engine/base/ordered_map.h"

namespace qv::QVSelectObjService {
namespace {

using EntitySet = OrderedMap<const QVEntity*, QVEntity*>;

/// An entity is filed under the first of these that it is.
constexpr std::array kKinds = {QVJointIndex,  QVScenePrimitiveIndex, QVAvatarIndex,
                               QVPlayerIndex, QVAudioSourceIndex,    QVFrameEmojiIndex};

EntitySet& SetOfKind(int16_t kind) {
    static std::map<int16_t, EntitySet> sets;
    return sets[kind];
}

EntitySet* SetFor(const QVEntity& entity) {
    const auto kind = std::ranges::find_if(kKinds, [&](int16_t index) { return entity.IsKindOf(index); });
    return kind == kKinds.end() ? nullptr : &SetOfKind(*kind);
}

std::vector<QVEntity*> List(int16_t kind) {
    std::vector<QVEntity*> entities;
    for (const auto& [key, entity] : SetOfKind(kind)) entities.push_back(entity);
    return entities;
}

}  // namespace

std::vector<QVEntity*> GetAllQVAvatar() {
    return List(QVAvatarIndex);
}

std::vector<QVEntity*> GetAllPlayer() {
    return List(QVPlayerIndex);
}

std::vector<QVEntity*> GetAllPlayAudioSource() {
    return List(QVAudioSourceIndex);
}

std::vector<QVEntity*> GetAllFrameEmoji() {
    return List(QVFrameEmojiIndex);
}

std::vector<QVEntity*> GetAllPhysicsProperty() {
    return List(QVScenePrimitiveIndex);
}

int GetQVJointCount() {
    return static_cast<int>(SetOfKind(QVJointIndex).Size());
}

int GetQVPhysicsPropertyCount() {
    return static_cast<int>(SetOfKind(QVScenePrimitiveIndex).Size());
}

void AddQVEntity(QVEntity& entity) {
    if (EntitySet* set = SetFor(entity); set && !entity.IsDestroyed()) set->TryAdd(&entity, &entity);
}

void RemoveQVEntity(const QVEntity& entity) {
    if (EntitySet* set = SetFor(entity)) set->Remove(&entity);
}

}  // namespace qv::QVSelectObjService
