#include <gmock/gmock.h>

#include <typeinfo>

#include "app/modules/modules.h"
#include "characters/players/player.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/properties/property_info.h"
#include "core/scene_format/legacy/animation_records.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/body_part_records.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/environment_records.h"
#include "core/scene_format/legacy/first_particle_records.h"
#include "core/scene_format/legacy/force_records.h"
#include "core/scene_format/legacy/joint_records.h"
#include "core/scene_format/legacy/line_records.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/movement_records.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "core/scene_format/legacy/physics_records.h"
#include "core/scene_format/legacy/player_records.h"
#include "core/scene_format/legacy/setting_records.h"
#include "core/scene_format/legacy/sound_records.h"
#include "core/scene_format/legacy/transform_records.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "core/scene_format/legacy/value_records.h"
#include "fixtures/world/world_test.h"

// Which class takes over which record of an older file. A record that no class takes is still read, so that the
// rest of the file stays in step, and then dropped.

namespace qv {
namespace {

const char* KindOf(const legacy::Record& record) {
    return typeid(record).name();
}

template <class... Records>
std::vector<legacy::RecordPtr> MakeRecords() {
    std::vector<legacy::RecordPtr> records;
    (records.push_back(std::make_unique<Records>()), ...);
    return records;
}

class LegacyTakers : public test::WorldTest {
public:
    LegacyTakers() { RegisterAllClasses(); }

protected:
    static QVEntity& Make(std::string_view className) {
        const int16_t index = QVEntitySerializerHelper::GetEntityIndexByClassName(className);
        QVEntity* entity = QVEntitySerializerHelper::MakeEntityByIndex(index);
        if (!entity) throw std::runtime_error(std::string(className) + " cannot be made");
        return *entity;
    }
};

TEST_F(LegacyTakers, EachRecordReachesTheClassesThatOwnItsComponent) {
    struct Taker {
        std::string_view className;
        std::vector<legacy::RecordPtr> records;
    };
    const Taker takers[] = {
        {"Part", MakeRecords<legacy::TransformComponent, legacy::SizeComponent, legacy::PhysicsPropertyComponent,
                             legacy::TagComponent>()},
        {"Model", MakeRecords<legacy::CorePartComponent>()},
        {"Accessory", MakeRecords<legacy::CorePartComponent>()},
        {"Avatar", MakeRecords<legacy::PhysicMovementComponent, legacy::PlayerCharacterComponent,
                               legacy::PlayerStateManagerComponent>()},
        {"ConstantForce", MakeRecords<legacy::ConstantForceComponent>()},
        {"ConstantTorque", MakeRecords<legacy::ConstantTorqueComponent>()},
        {"CharacterJoint", MakeRecords<legacy::CharacterJointComponent>()},
        {"RodJoint", MakeRecords<legacy::RodJointComponent>()},
        {"RopeJoint", MakeRecords<legacy::RopeJointComponent>()},
        {"SliderJoint", MakeRecords<legacy::SliderJointComponent>()},
        {"SplitJoint", MakeRecords<legacy::SplitJointComponent>()},
        {"SpringJoint", MakeRecords<legacy::SpringJointComponent>()},
        {"ConnectPoint", MakeRecords<legacy::ConnectPointComponent>()},
        {"SplitParent", MakeRecords<legacy::SplitTreeComponent>()},
        {"Spawn", MakeRecords<legacy::SpawnComponent>()},
        {"BodyPoint", MakeRecords<legacy::ChestComponent, legacy::RightArmComponent, legacy::RightFootComponent,
                                  legacy::RightHandComponent, legacy::RightLowerLegComponent,
                                  legacy::RightPalmComponent, legacy::RightUpperLegComponent>()},
        {"Shirt", MakeRecords<legacy::ShirtComponent>()},
        {"Shoes", MakeRecords<legacy::ShoesComponent>()},
        {"Color3Value", MakeRecords<legacy::Color3ValueComponent>()},
        {"RayValue", MakeRecords<legacy::RayValueComponent>()},
        {"ClickTrigger", MakeRecords<legacy::ClickDetectorComponent>()},
        {"UiButton", MakeRecords<legacy::UiButtonComponent, legacy::UiImageComponent>()},
        {"UiDropdown", MakeRecords<legacy::UiDropdownComponent, legacy::UiImageComponent>()},
        {"UiGridLayouts", MakeRecords<legacy::UiGridLayoutsComponent>()},
        {"UiHorLayouts", MakeRecords<legacy::UiHorLayoutsComponent>()},
        {"UiContent", MakeRecords<legacy::UiContentComponent>()},
        {"SurfaceGui", MakeRecords<legacy::SurfaceGuiComponent>()},
        {"Tool", MakeRecords<legacy::ToolComponent, legacy::ToolTipsComponent, legacy::DynamicFlagComponent>()},
        {"Decal", MakeRecords<legacy::DecalComponent, legacy::TextureComponent>()},
        {"Trail", MakeRecords<legacy::TextureComponent>()},
        {"Particle",
         MakeRecords<
             legacy::TextureComponent, legacy::ParticleMainModuleComponent, legacy::ParticleEmissionModuleComponent,
             legacy::ParticleShapeModuleComponent, legacy::ParticleVelocityOverLifetimeModuleComponent,
             legacy::ParticleLimitOverLifetimeModuleComponent, legacy::ParticleColorOverLifetimeModuleComponent,
             legacy::ParticleSizeOverLifetimeModuleComponent, legacy::ParticleRotationOverLifetimeModuleComponent,
             legacy::ParticleTextureSheetAnimationModuleComponent, legacy::ParticleRendererModuleComponent>()},
        {"SpecialMesh", MakeRecords<legacy::SpecialMeshComponent, legacy::SizeComponent, legacy::TextureComponent>()},
        {"MeshPart", MakeRecords<legacy::TextureComponent>()},
        {"Environment", MakeRecords<legacy::SkyMaterialComponent, legacy::DirectionalLightComponent>()},
        {"Terrain", MakeRecords<legacy::TerrainVolumeComponent, legacy::TerrainMaterialConfigComponent,
                                legacy::TerrainPhysicalMaterialComponent>()},
        {"TextAudio", MakeRecords<legacy::TextAudioComponent>()},
        {"Seat", MakeRecords<legacy::SeatComponent>()},
        {"TeamChild", MakeRecords<legacy::TeamChildComponent>()},
        {"Player",
         MakeRecords<legacy::PlayerComponent, legacy::PlayerPropertyComponent, legacy::StarterPlayerComponent>()},
        {"Players", MakeRecords<legacy::PlayersComponent>()},
        {"StarterPlayers", MakeRecords<legacy::PlayerPropertyComponent, legacy::StarterPlayerComponent>()},
        {"StringValue", MakeRecords<legacy::StringValueComponent>()},
        {"EventObject", MakeRecords<legacy::RemoteMessageEventComponent>()},
        {"UiText", MakeRecords<legacy::UiTextComponent>()},
        {"UiImage", MakeRecords<legacy::UiImageComponent, legacy::FrameImageComponent>()},
        {"UiInputField", MakeRecords<legacy::UiImageComponent, legacy::UiInputFieldComponent>()},
        {"UiScrollbar", MakeRecords<legacy::UiImageComponent, legacy::UiScrollbarComponent>()},
        {"UiPanel", MakeRecords<legacy::UiImageComponent>()},
        {"UiScrollRect", MakeRecords<legacy::UiImageComponent>()},
        {"UiScrollRectViewPort", MakeRecords<legacy::UiImageComponent>()},
        {"UiToggle", MakeRecords<legacy::UiToggleComponent>()},
        {"UiSlider", MakeRecords<legacy::UiSliderComponent>()},
        {"FrameEmoji", MakeRecords<legacy::FrameImageComponent>()},
        {"Face", MakeRecords<legacy::FrameImageComponent>()},
        {"VehicleSeat", MakeRecords<legacy::VehicleSeatComponent, legacy::MeshComponent, legacy::MaterialComponent>()},
        {"Wheel", MakeRecords<legacy::WheelColliderComponent, legacy::FileMeshComponent>()},
        {"Avatar", MakeRecords<legacy::MovePointComponent>()},
        {"GameSetting", MakeRecords<legacy::NavMeshBuildSettingComponent, legacy::MiniMapComponent,
                                    legacy::DanceAnimationSettingComponent>()},
        {"Part", MakeRecords<legacy::MeshComponent, legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"MeshPart", MakeRecords<legacy::FileMeshComponent, legacy::MaterialComponent>()},
        {"SpecialMesh", MakeRecords<legacy::FileMeshComponent>()},
        {"Particle", MakeRecords<legacy::FileMeshComponent>()},
        {"UnionOperation", MakeRecords<legacy::UnionMeshComponent, legacy::MaterialComponent>()},
        {"UnionMeshDataManager", MakeRecords<legacy::UnionMeshDataManager>()},
        {"Model", MakeRecords<legacy::UnionMeshDataUpload>()},
        {"Light", MakeRecords<legacy::LightComponent>()},
        {"Environment", MakeRecords<legacy::LightingComponent, legacy::FogMaterialComponent>()},
        {"Camera", MakeRecords<legacy::CameraComponent>()},
        {"StarterCamera", MakeRecords<legacy::CameraComponent>()},
        {"WorkSpace", MakeRecords<legacy::MapCamereComponent>()},
        {"AudioSource", MakeRecords<legacy::AudioSourceComponent>()},
        {"DanceAnimation", MakeRecords<legacy::AudioSourceComponent>()},
        {"Hook", MakeRecords<legacy::MeshComponent, legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"Seat", MakeRecords<legacy::MeshComponent, legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"Spawn", MakeRecords<legacy::MeshComponent, legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"NegateOperation",
         MakeRecords<legacy::MeshComponent, legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"Wheel", MakeRecords<legacy::MaterialComponent, legacy::UnionMeshNegateComponent>()},
        {"UnionOperation", MakeRecords<legacy::UnionMeshNegateComponent>()},
    };
    for (const Taker& taker : takers) {
        QVEntity& entity = Make(taker.className);
        for (const legacy::RecordPtr& record : taker.records) {
            EXPECT_TRUE(entity.IComponentToQVComponent(*record)) << taker.className << " " << KindOf(*record);
        }
        QVEntityManager::ClearAllQVEntity();
    }
}

TEST_F(LegacyTakers, AnOlderRecordThatHoldsNoValuesBringsItsOwnDefaults) {
    // The older format gave a starter player a locked mouse, and a tool that may be picked up, when nothing was said.
    const auto flag = [](const QVEntity& entity, std::string_view name) {
        const BoundProperty row = entity.FindProperty(name);
        return row && std::get<bool>(row.info->GetValue(*row.component));
    };
    QVEntity& starters = Make("StarterPlayers");
    ASSERT_TRUE(starters.IComponentToQVComponent(legacy::StarterPlayerComponent{}));
    EXPECT_TRUE(flag(starters, "MouseLockSwitch"));
    QVEntity& tool = Make("Tool");
    ASSERT_TRUE(tool.IComponentToQVComponent(legacy::ToolComponent{}));
    EXPECT_TRUE(flag(tool, "IsCouldPickUp"));
    // And a player the view from behind.
    auto* player = Make("Player").As<QVPlayer>();
    ASSERT_NE(player, nullptr);
    player->Player.ControlType.Set(HandleMode::TheFirstPerson);
    ASSERT_TRUE(player->IComponentToQVComponent(legacy::PlayerComponent{}));
    EXPECT_EQ(player->Player.ControlType(), HandleMode::TheThreePerson);
}

TEST_F(LegacyTakers, NoClassTakesTheRecordsThatAreOnlyRead) {
    const std::vector<legacy::RecordPtr> records =
        MakeRecords<legacy::CharacterControllerComponent, legacy::PhysicsContainerComponent,
                    legacy::PhysicsMaterialComponent, legacy::PhysicsRotVelocityComponent,
                    legacy::PhysicsVelocityComponent, legacy::RigidBodyPropertyComponent, legacy::RigidbodyComponent,
                    legacy::SphereColliderComponent, legacy::StateComponent, legacy::RightShoulderComponent,
                    legacy::ServerFolderComponent, legacy::ServerFolderTagComponent, legacy::ParticleComponent,
                    legacy::UiEventComponent, legacy::UiCanvasComponent, legacy::UiActivateComponent,
                    legacy::SelectBoxComponent, legacy::SurfaceGuiScale, legacy::TimeSettingComponent,
                    legacy::TrailRendererComponent, legacy::VehicleStateComponent, legacy::LineRendererComponent,
                    legacy::UiRawImageComponent, legacy::UiJoyStickComponent>();
    for (const auto& [index, className] : QVEntitySerializerHelper::ClassNames()) {
        if (!QVEntitySerializerHelper::CanMakeEntity(index)) continue;
        QVEntity& entity = *QVEntitySerializerHelper::MakeEntityByIndex(index);
        for (const legacy::RecordPtr& record : records) {
            EXPECT_FALSE(entity.IComponentToQVComponent(*record)) << className << " " << KindOf(*record);
        }
        QVEntityManager::ClearAllQVEntity();
    }
}

}  // namespace
}  // namespace qv
