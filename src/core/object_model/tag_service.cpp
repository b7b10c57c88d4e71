/*
 * One map from tag to GUIDs serves both worlds, so removal has to ask each world before it drops a
 * GUID.
 */
#include "core/object_model/tag_service.h"

#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"

namespace qv::QVTagService {
namespace {

std::unordered_map<std::string, OrderedMap<int32_t, bool>>& Index() {
    static std::unordered_map<std::string, OrderedMap<int32_t, bool>> guidsByTag;
    return guidsByTag;
}

}  // namespace

void AddTag(int32_t guid, const std::string& tag) {
    Index()[tag].TryAdd(guid);
}

void RemoveTag(int32_t guid, const std::string& tag) {
    // The entity must have lost the tag before this call: one that still reports it, in either
    // world, keeps the GUID listed.
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        const QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, owner);
        if (entity && entity->HasTag(tag)) return;
    }
    // An emptied entry stays, so GetGuidByTag then returns an empty list, not nullopt.
    if (const auto found = Index().find(tag); found != Index().end()) found->second.Remove(guid);
}

std::optional<std::vector<int32_t>> GetGuidByTag(const std::string& tag) {
    const auto found = Index().find(tag);
    return found == Index().end() ? std::nullopt : std::optional(found->second.Keys());
}

void Reset() {
    Index().clear();
}

}  // namespace qv::QVTagService
