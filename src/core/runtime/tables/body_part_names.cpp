#include "core/runtime/tables/body_part_names.h"

#include <algorithm>

#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"

namespace qv::ConfigService {

std::string_view GetBodyPartName(std::string_view name) {
    const auto* part = ConfigMgr::Find<config::BodyPartConfig>(
        [&](const auto& row) { return std::ranges::find(row.Values, name) != row.Values.end(); });
    return part ? std::string_view(part->Key) : std::string_view();
}

bool IsPartName(std::string_view keyName, std::string_view valueName) {
    const auto* part = ConfigMgr::Find<config::BodyPartConfig>([&](const auto& row) { return row.Key == keyName; });
    return part && std::ranges::find(part->Values, valueName) != part->Values.end();
}

const config::SaveOldAvatar* GetSaveOldDataByName(std::string_view name) {
    return ConfigMgr::Find<config::SaveOldAvatar>([&](const auto& row) { return row.Name == name; });
}

const std::vector<config::BodyPartConfig>& GetBodyPartConfig() {
    return ConfigMgr::GetList<config::BodyPartConfig>();
}

const std::vector<config::BodyPartAddMotor6DAndAttachmentConfig>& GetBodyPartAddMotor6dAndAttachmentConfig() {
    return ConfigMgr::GetList<config::BodyPartAddMotor6DAndAttachmentConfig>();
}

}  // namespace qv::ConfigService
