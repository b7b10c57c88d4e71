#pragma once

#include "core/object_model/component.h"

namespace qv {

namespace nav {
struct BakeSettings;
}

/// Stores the walker's dimensions with the map. Both worlds share them.
// TODO(world/physics): QVNavMeshBuilder bakes with BuildSetting; update it while NavMeshOpen and clear it on Asleep.
// AiServiceCSharp answers 4 while the world's game settings are missing or have NavMeshOpen off.
class QVNavMeshBuildSettingComponent : public QVComponent {
public:
    /// What every bake uses. Clearing the worlds brings the defaults back.
    static nav::BakeSettings& BuildSetting();
    static void ResetBuildSetting();

    explicit QVNavMeshBuildSettingComponent(QVEntity& entity);
    static void Describe(Schema<QVNavMeshBuildSettingComponent>& s);

    /// Only scripts switch navigation on; a file never does.
    bool NavMeshOpen = false;

    void Clone(QVComponent& target) const override;
};

}  // namespace qv
