#pragma once

#include "core/object_model/component.h"

namespace qv {

namespace nav {
struct BakeSettings;
}

/// Stores the walker's dimensions with the map. Both worlds share them. While navigation is on, the world drives
/// QVNavMeshBuilder each frame.
class QVNavMeshBuildSettingComponent : public QVComponent {
public:
    /// What every bake uses. Clearing the worlds brings the defaults back.
    static nav::BakeSettings& BuildSetting();
    static void ResetBuildSetting();

    explicit QVNavMeshBuildSettingComponent(QVEntity& entity);
    static void Describe(Schema<QVNavMeshBuildSettingComponent>& s);

    /// Only scripts switch navigation on; a file never does.
    bool NavMeshOpen = false;

    /// Switches navigation on for these agent values; of the four, those that change are marked.
    void Open(const nav::BakeSettings& agent);

    void Awake();
    /// The builder forgets the map's meshes and its waiting requests.
    void Asleep();
    void Clone(QVComponent& target) const override;

private:
    void UpdateNavMesh() const;
};

}  // namespace qv
