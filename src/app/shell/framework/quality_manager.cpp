/*
 * Sets the rendering quality in two steps: the device's level is applied first, then the graphics
 * tier in the render settings is turned into a preset. ApplyGraphicsTier reads what
 * ApplyDeviceLevel led to, so the order matters.
 */
#include "app/shell/framework/quality_manager.h"

#include "app/shell/device/screen_resolution.h"
#include "app/shell/device/system_info_helper.h"
#include "core/runtime/log_service.h"
#include "engine/render/settings.h"

namespace qv {
namespace {

constexpr int kLowestTier = 1, kMiddleTier = 2, kHighestTier = 3;
constexpr float kDesktopShadowDistance = 80;

}  // namespace

void QualityManager::ApplyDeviceLevel() {
    QualitySettingService::SetQualityLevel(SystemInfoHelper::JudgeDeviceLevel());
}

void QualityManager::ApplyGraphicsTier() {
    render::Quality& quality = render::GetQuality();
    switch (quality.graphicsTier) {
        case kHighestTier:
            quality.preset = 4;
            // Every platform that this program runs on as a player is a desktop.
            quality.shadowDistance = kDesktopShadowDistance;
            break;
        case kMiddleTier:
            quality.preset = 2;
            // The two lower tiers also shrink the screen resolution, here with 0.65 and below with
            // 0.5; the highest tier leaves it alone.
            ScreenResolutionHelper::SetScreenSmallerImp(0.65f);
            break;
        case kLowestTier:
            quality.preset = 0;
            ScreenResolutionHelper::SetScreenSmallerImp(0.5f);
            break;
        // Any other tier keeps the preset that is already set, which is then logged.
        default: break;
    }
    LogService::Log("quality level {0}", quality.preset);
}

}  // namespace qv
