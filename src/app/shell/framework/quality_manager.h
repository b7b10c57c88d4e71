#pragma once

#include "engine/scene/component.h"

namespace qv {

/// Picks the rendering quality when the application starts.
class QualityManager : public Component {
public:
    /// Applies the level that the device can carry.
    static void ApplyDeviceLevel();

private:
    void OnCreate() override { ApplyDeviceLevel(); }
};

}  // namespace qv
