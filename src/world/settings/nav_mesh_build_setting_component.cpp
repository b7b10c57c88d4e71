#include "world/settings/nav_mesh_build_setting_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"
#include "engine/navigation/bake_input.h"

namespace qv {
namespace {

nav::BakeSettings DefaultBuildSetting() {
    nav::BakeSettings settings;
    settings.voxelSize = 0.05f;
    return settings;
}

}  // namespace

nav::BakeSettings& QVNavMeshBuildSettingComponent::BuildSetting() {
    static nav::BakeSettings settings = DefaultBuildSetting();
    return settings;
}

void QVNavMeshBuildSettingComponent::ResetBuildSetting() {
    BuildSetting() = DefaultBuildSetting();
}

QVNavMeshBuildSettingComponent::QVNavMeshBuildSettingComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVNavMeshBuildSettingComponent>()) {}

void QVNavMeshBuildSettingComponent::Describe(Schema<QVNavMeshBuildSettingComponent>& s) {
    using Self = QVNavMeshBuildSettingComponent;
    const auto shared = [&s](std::string_view name, Key key, float nav::BakeSettings::*member) {
        s.Accessor(
            name, key, [member](const Self&) { return BuildSetting().*member; },
            [member, key](Self& self, float value) {
                if (std::exchange(BuildSetting().*member, value) != value) self.ReplaceProperty(key.value);
            });
    };
    s.Component("NavMeshBuildSetting", NavMeshBuildSettingComponentIndex);
    s.Dropped<bool>("NavMeshOpen", Key{0});
    shared("AgentRadius", Key{1}, &nav::BakeSettings::agentRadius);
    shared("AgentHeight", Key{2}, &nav::BakeSettings::agentHeight);
    shared("AgentSlope", Key{3}, &nav::BakeSettings::maxSlope);
    shared("StepHeight", Key{4}, &nav::BakeSettings::stepHeight);
    s.Legacy<legacy::NavMeshBuildSettingComponent>([](auto&, const auto&) {});
}

void QVNavMeshBuildSettingComponent::Clone(QVComponent& target) const {
    static_cast<QVNavMeshBuildSettingComponent&>(target).NavMeshOpen = NavMeshOpen;
}

}  // namespace qv
