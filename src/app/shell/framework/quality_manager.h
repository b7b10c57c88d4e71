#pragma once

#include "app/shell/framework/base.h"

namespace qv {

/// Picks the rendering quality when the application starts.
class QualityManager : public Manager {
public:
    /// Applies the level that the device can carry.
    static void ApplyDeviceLevel();
    /// The engine's preset by the graphics tier that the level chose, and a lower resolution on the lower tiers.
    static void ApplyGraphicsTier();

private:
    void OnCreate() override {
        ApplyDeviceLevel();
        ApplyGraphicsTier();
    }
};

}  // namespace qv
