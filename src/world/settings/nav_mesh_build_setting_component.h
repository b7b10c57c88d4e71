#pragma once

#include "core/object_model/component.h"

namespace qv {

namespace nav {
struct BakeSettings;
}

/// Stores the walker's dimensions with the map. Both worlds share them. Map scripts switch navigation on and ask for
/// paths through AiServiceCSharp.
class QVNavMeshBuildSettingComponent : public QVComponent {
public:
    /// What every bake uses. Clearing the worlds brings the defaults back.
    static nav::BakeSettings& BuildSetting();
    static void ResetBuildSetting();

    explicit QVNavMeshBuildSettingComponent(QVEntity& entity);
    static void Describe(Schema<QVNavMeshBuildSettingComponent>& s);

    /// Only scripts switch navigation on; a file never does.
    bool NavMeshOpen = false;

    /// Switches navigation on in that world with these walker's dimensions. False without game settings.
    static bool CalculateNavMesh(const nav::BakeSettings& agent, int32_t owner);

    /// While navigation is on, the builder works in every frame of the world.
    void Awake();
    /// Forgets the world's sources and those who wait.
    void Asleep();
    void UpdateNavMesh() const;

    void Clone(QVComponent& target) const override;
};

}  // namespace qv
