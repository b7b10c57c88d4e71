#include "core/object_model/guid_helper.h"

#include <random>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"

namespace qv::GuidHelper {

int32_t CreateGuid() {
    static std::mt19937 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    return CreateGuid([] { return static_cast<uint32_t>(random()); });
}

int32_t CreateGuid(const std::function<uint32_t()>& draw) {
    while (true) {
        const auto guid = static_cast<int32_t>(draw());
        const bool taken = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER) ||
                           QVEntityManager::GetQVEntityByGuid(guid, CLIENT_OWNER);
        if (IsGuidValid(guid) && !taken) return guid;
    }
}

void ResetGuid(QVEntity& entity, GuidMap* resetGuids) {
    const int32_t fresh = CreateGuid();
    if (resetGuids) (*resetGuids)[entity.GetGuid()] = fresh;
    entity.Guid.Guid.Set(fresh);
    entity.Guid.PlayerId.Set(QVGuidComponent::kNoPlayer);
}

}  // namespace qv::GuidHelper
