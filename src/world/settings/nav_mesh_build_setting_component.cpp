#include "world/settings/nav_mesh_build_setting_component.h"

#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"
#include "engine/navigation/bake_input.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/settings/game_setting.h"

namespace qv {
namespace {

constexpr Key kAgentRadiusKey{1};
constexpr Key kAgentHeightKey{2};
constexpr Key kAgentSlopeKey{3};
constexpr Key kStepHeightKey{4};

}  // namespace

nav::BakeSettings& QVNavMeshBuildSettingComponent::BuildSetting() {
    return QVNavMeshBuilder::BuildSetting();
}

void QVNavMeshBuildSettingComponent::ResetBuildSetting() {
    QVNavMeshBuilder::ResetBuildSetting();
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
    shared("AgentRadius", kAgentRadiusKey, &nav::BakeSettings::agentRadius);
    shared("AgentHeight", kAgentHeightKey, &nav::BakeSettings::agentHeight);
    shared("AgentSlope", kAgentSlopeKey, &nav::BakeSettings::maxSlope);
    shared("StepHeight", kStepHeightKey, &nav::BakeSettings::stepHeight);
    s.Legacy<legacy::NavMeshBuildSettingComponent>([](auto&, const auto&) {});
}

void QVNavMeshBuildSettingComponent::Awake() {
    Entity().AddEventRegist(EventTypeUpdate, [this] { UpdateNavMesh(); });
    Entity().AddEventRegist(EventTypeEditorUpdate, [this] { UpdateNavMesh(); });
}

void QVNavMeshBuildSettingComponent::Asleep() {
    QVNavMeshBuilder::Instance().Clear();
}

void QVNavMeshBuildSettingComponent::UpdateNavMesh() const {
    if (NavMeshOpen) QVNavMeshBuilder::Instance().Update();
}

bool QVNavMeshBuildSettingComponent::CalculateNavMesh(const nav::BakeSettings& agent, int32_t owner) {
    auto* root = dynamic_cast<QVGameSetting*>(RootObjService::GetRootEntityByType(FrameWorkType::GameSetting, owner));
    if (!root) return false;
    QVNavMeshBuildSettingComponent& settings = root->NavMeshBuildSetting;
    settings.NavMeshOpen = true;
    nav::BakeSettings& shared = BuildSetting();
    const auto set = [&](float nav::BakeSettings::*member, Key key) {
        if (std::exchange(shared.*member, agent.*member) != agent.*member) settings.ReplaceProperty(key.value);
    };
    set(&nav::BakeSettings::agentRadius, kAgentRadiusKey);
    set(&nav::BakeSettings::agentHeight, kAgentHeightKey);
    set(&nav::BakeSettings::maxSlope, kAgentSlopeKey);
    set(&nav::BakeSettings::stepHeight, kStepHeightKey);
    QVNavMeshBuilder::Instance().RefreshBuildSources();
    return true;
}

void QVNavMeshBuildSettingComponent::Clone(QVComponent& target) const {
    static_cast<QVNavMeshBuildSettingComponent&>(target).NavMeshOpen = NavMeshOpen;
}

}  // namespace qv
