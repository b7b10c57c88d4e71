#include "core/runtime/tables/object_rows.h"

#include <algorithm>
#include <limits>

#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"

namespace qv::config {
namespace {

struct TolerantORConfig : ORConfig {
    void Deserialize(std::string_view line) {
        try {
            ORConfig::Deserialize(line);
        } catch (const DecodeError&) {
            // The row stays, with the fields that were read before the error.
        }
    }
};

}  // namespace

const PropertyInfoConfig* PropertyInfoConfig::GetConfigByName(std::string_view name) {
    const auto* found = ConfigMgr::Find<PropertyInfoConfig>([&](const auto& row) { return row.PropertyName == name; });
    if (!found) {
        LogService::Log("can not find property info config by name {0}", name);
    }
    return found;
}

float PropertyInfoConfig::GetValue(std::string_view text, int32_t limitScope) {
    if (const auto number = ParseNumber<float>(text)) {
        return *number;
    }
    switch (limitScope) {
        case -1: return std::numeric_limits<float>::lowest();
        case 1: return std::numeric_limits<float>::max();
        default: return 0;
    }
}

const ORConfig* ORConfigHelper::GetDataByEntityIndex(int32_t classIndex) {
    return ConfigMgr::GetByEntry<TolerantORConfig>(classIndex);
}

namespace ServerObjectRelationConfigHandle {

using Row = ServerObjectRelationConfig;

const Row* GetConfigByID(int32_t id) {
    return ConfigMgr::GetByEntry<Row>(id);
}

const Row* GetConfigByLanguageID(int32_t textId) {
    return ConfigMgr::Find<Row>([&](const Row& row) { return row.ObjectLanguageID == textId; });
}

std::vector<const Row*> GetConfigsByParentID(int32_t id) {
    std::vector<const Row*> children;
    for (const Row& row : ConfigMgr::GetList<Row>()) {
        if (row.SeverDisplay && row.FatherObject == id) {
            children.push_back(&row);
        }
    }
    SortConfig(children);
    return children;
}

void SortConfig(std::vector<const Row*>& rows) {
    for (auto first = rows.begin(); first != rows.end(); ++first) {
        for (auto later = first + 1; later != rows.end(); ++later) {
            if ((*later)->SeverOrder < (*first)->SeverOrder) {
                std::iter_swap(first, later);
            }
        }
    }
}

std::vector<const Row*> GetServers() {
    constexpr int32_t kNoParent = -1;
    return GetConfigsByParentID(kNoParent);
}

bool IsServerShow(int32_t id) {
    const Row* row = GetConfigByID(id);
    return row && row->SeverDisplay;
}

}  // namespace ServerObjectRelationConfigHandle

}  // namespace qv::config
