#include "app/shell/framework/quality_manager.h"

#include "app/shell/device/system_info_helper.h"

namespace qv {

void QualityManager::ApplyDeviceLevel() {
    QualitySettingService::SetQualityLevel(SystemInfoHelper::JudgeDeviceLevel());
}

}  // namespace qv
