/*
 * Keeps the walker's dimensions for navigation bakes in one process-wide set of values and
 * presents them to the schema as properties of the component. Reads and writes through any
 * instance reach the same static settings, while the on switch belongs to the instance. Open turns
 * the instance on and writes the dimensions; from then on the update handlers added in Awake drive
 * the navigation builder.
 */
#include "world/settings/nav_mesh_build_setting_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"
#include "engine/navigation/bake_input.h"
#include "world/settings/nav_mesh_builder.h"

namespace qv {
namespace {

using AgentValue = float nav::BakeSettings::*;

constexpr std::array<std::pair<Key, AgentValue>, 4> kAgentValues{{{Key{1}, &nav::BakeSettings::agentRadius},
                                                                  {Key{2}, &nav::BakeSettings::agentHeight},
                                                                  {Key{3}, &nav::BakeSettings::maxSlope},
                                                                  {Key{4}, &nav::BakeSettings::stepHeight}}};
// Matched to kAgentValues by index, so both arrays must keep the same order.
constexpr std::array<const char*, 4> kAgentNames{"AgentRadius", "AgentHeight", "AgentSlope", "StepHeight"};

/// Writes one of the shared values, and marks it on `component` when it changed.
void SetAgentValue(QVComponent& component, Key key, AgentValue member, float value) {
    // std::exchange stores the new value and returns the old one, so writing 0.5 over 0.5 marks
    // nothing.
    if (std::exchange(QVNavMeshBuildSettingComponent::BuildSetting().*member, value) != value) {
        component.ReplaceProperty(key.value);
    }
}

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
    s.Component("NavMeshBuildSetting", NavMeshBuildSettingComponentIndex);
    s.Dropped<bool>("NavMeshOpen", Key{0});
    for (size_t i = 0; i < kAgentValues.size(); ++i) {
        const auto [key, member] = kAgentValues[i];
        // The lambdas hold key and member by value, because the pair they come from ends with each
        // pass of the loop.
        s.Accessor(
            kAgentNames[i], key, [member](const Self&) { return BuildSetting().*member; },
            [key, member](Self& self, float value) { SetAgentValue(self, key, member, value); });
    }
    s.Legacy<legacy::NavMeshBuildSettingComponent>([](auto&, const auto&) {});
}

void QVNavMeshBuildSettingComponent::Open(const nav::BakeSettings& agent) {
    NavMeshOpen = true;
    // Only the four listed members are taken over. A voxelSize in `agent` is ignored, so the
    // shared one stays as it was.
    for (const auto& [key, member] : kAgentValues) SetAgentValue(*this, key, member, agent.*member);
}

void QVNavMeshBuildSettingComponent::Awake() {
    Entity().AddEventRegist(EventTypeUpdate, [this] { UpdateNavMesh(); });
    Entity().AddEventRegist(EventTypeEditorUpdate, [this] { UpdateNavMesh(); });
}

void QVNavMeshBuildSettingComponent::Asleep() {
    QVNavMeshBuilder::Instance().Clear();
}

void QVNavMeshBuildSettingComponent::UpdateNavMesh() const {
    // While no component is switched on, requests stay queued in the builder.
    if (NavMeshOpen) QVNavMeshBuilder::Instance().Update();
}

void QVNavMeshBuildSettingComponent::Clone(QVComponent& target) const {
    // The dimensions need no copying, since they are static and the target already reads the same
    // ones.
    static_cast<QVNavMeshBuildSettingComponent&>(target).NavMeshOpen = NavMeshOpen;
}

}  // namespace qv
