#pragma once

#include "core/object_model/hierarchy/framework_root.h"
#include "world/settings/display_components.h"
#include "world/settings/game_setting_component.h"
#include "world/settings/inner_process_component.h"
#include "world/settings/nav_mesh_build_setting_component.h"

namespace qv {

/// The root that holds a map's settings, and applies them while it is awake.
class QVGameSetting : public FrameworkRoot<FrameWorkType::GameSetting> {
public:
    static void Describe(ClassSchema& s) { s.Class("GameSetting", QVGameSettingIndex); }
    /// The world's settings, or null.
    static QVGameSetting* Of(int32_t owner);

    QVInnerProcessComponent InnerProcess{*this};
    QVLoadingComponent Loading{*this};
    QVGameSettingComponent GameSetting{*this};
    QVIntegralPlateComponent IntegralPlate{*this};
    QVMiniMapComponent MiniMap{*this};
    QVNavMeshBuildSettingComponent NavMeshBuildSetting{*this};
    QVDanceAnimationSettingComponent DanceAnimationSetting{*this};

    /// Whether a stored choice of templates was read. A map from before there were any gets none.
    bool CheckHasOfficialProcess() const { return hasOfficialProcess_; }

    bool OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) override;
    bool IComponentToQVComponent(const legacy::Record& record) override;
    void Awake() override;
    void Asleep() override;

private:
    void OnRootEntered() override;

    bool hasOfficialProcess_ = false;
};

}  // namespace qv
