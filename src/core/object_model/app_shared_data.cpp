#include "core/object_model/app_shared_data.h"

namespace qv::AppSharedData {

std::vector<Handle<QVEntity>>& TempEntitieList() {
    static std::vector<Handle<QVEntity>> entities;
    return entities;
}

}  // namespace qv::AppSharedData
