#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/scene_format/hex.h"
#include "core/scene_format/legacy/animation_records.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/environment_records.h"
#include "core/scene_format/legacy/force_records.h"
#include "core/scene_format/legacy/joint_records.h"
#include "core/scene_format/legacy/line_records.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "core/scene_format/legacy/physics_records.h"
#include "core/scene_format/legacy/record_kind.h"
#include "core/scene_format/legacy/script_records.h"
#include "core/scene_format/legacy/setting_records.h"
#include "core/scene_format/legacy/sound_records.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "core/scene_format/legacy/value_records.h"
#include "fixtures/legacy/legacy_file.h"

// Files of the older format fix where each field of a record stands; these hold the layouts that readers of old maps
// rely on, field by field where a layout is easy to get wrong.

namespace qv::legacy {
namespace {

using msgpack::Decode;
using msgpack::Encode;
using test::Packed;
using testing::ElementsAreArray;
using testing::StartsWith;

const RecordKind& KindNamed(std::string_view name) {
    const auto kinds = RecordKinds();
    const auto found = std::ranges::find(kinds, name, &RecordKind::name);
    if (found == kinds.end()) throw std::invalid_argument(std::string(name));
    return *found;
}

/// A stored humanoid of zeros, false and no strings, each element of its field's kind.
const std::vector<Packed>& HumanoidElements() {
    static const std::vector<Packed> elements = {
        0, nullptr, 0,       0, 0, 0, nullptr, false, 0,     0, 0, 0,     0, 0,     {0, 0, 0}, {0, 0, 0},
        0, 0,       nullptr, 0, 0, 0, false,   0,     false, 0, 0, false, 0, false, nullptr,   0};
    return elements;
}

/// A stored dropdown in the same way, with empty lists.
const std::vector<Packed>& DropdownElements() {
    static const std::vector<Packed> elements = {false,
                                                 nullptr,
                                                 {0, 0, 0},
                                                 0,
                                                 {0, 0, 0},
                                                 0,
                                                 {0, 0, 0},
                                                 0,
                                                 {0, 0, 0},
                                                 0,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 0,
                                                 0,
                                                 nullptr,
                                                 0,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 nullptr,
                                                 false,
                                                 Packed::Array({}),
                                                 nullptr,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 Packed::Array({}),
                                                 0,
                                                 0,
                                                 0,
                                                 0,
                                                 0};
    return elements;
}

struct Layout {
    std::string_view record;
    size_t length;
    std::vector<int> gaps;
    /// Fields whose place is easy to get wrong, with that place.
    std::vector<std::pair<std::string_view, int>> keys;
};

TEST(LegacyLayouts, EachRecordHasItsLengthItsGapsAndItsFieldsInPlace) {
    const Layout layouts[] = {
        {"BoolValueComponent", 1, {}, {{"Value", 0}}},
        {"ObjectValueComponent", 1, {}, {{"Value", 0}}},
        {"InnerScriptComponent", 1, {}, {{"ScriptType", 0}}},
        {"InnerProcessComponent", 11, {}, {{"DownloadTemplateToLocal", 8}, {"FirstPersonTemplate", 10}}},
        {"LuaScriptComponent", 7, {0, 1}, {{"FilePath", 2}, {"LuaValue", 5}, {"Mark", 6}}},
        {"GoTreeComponent", 3, {}, {{"TempOldGoTreeId", 0}, {"ChildIds", 2}}},
        {"GoodInfoComponent", 4, {}, {{"resGuid", 3}}},
        {"AuthorityComponent", 2, {}, {{"playerId", 1}}},
        {"LocalTransformNoScaleComponent", 3, {}, {{"Scale", 1}, {"Rotation", 2}}},
        {"GameSettingComponent", 7, {}, {{"Gravity", 3}, {"IsInternetShow", 6}}},
        {"WorkSpaceSettingComponent", 0, {}, {}},
        {"HeadComponent", 7, {}, {{"HeadPoint", 0}, {"FacePoint", 3}, {"EarringPoint", 6}}},
        {"LeftHandComponent", 2, {}, {{"LeftHandlePoint", 1}}},
        {"HumanoidComponent", 32, {18, 30}, {{"DeadMode", 19}, {"IsCollisionCallBack", 29}, {"StableMode", 31}}},
        {"Motor6DComponent", 5, {}, {{"Part1", 4}}},
        {"BodyColorsComponent", 16, {}, {{"HipColor", 13}, {"RightPalmColor", 15}}},
        {"BodySizeComponent", 5, {}, {{"Arm", 0}, {"Leg", 1}, {"Chest", 2}, {"Fat", 3}, {"Body", 4}}},
        {"NewAnimationComponent", 11, {}, {{"GoodsID_ClipId", 4}, {"UpperBodyPriority", 5}, {"Play", 10}}},
        {"AdditiveAnimationComponent", 6, {}, {{"UpperBodyPriority", 0}, {"Play", 5}}},
        {"FrameEmojiComponent", 6, {}, {{"IsVisible", 5}}},
        {"UiRectTransfromComponent", 17, {2}, {{"AnchorMin", 3}, {"ZIndex", 14}, {"AnchorMax", 16}}},
        {"UiVerLayoutsComponent", 10, {}, {{"ChildAlignment", 5}}},
        {"UiScrollRectComponent", 16, {}, {{"OnValueChanged", 8}, {"ContentID", 15}}},
        {"BillBoardGuiComponent", 7, {}, {{"MaxDistance", 6}}},
        {"UiScrollRectViewPortComponent", 0, {}, {}},
        {"ExplosionForceComponent", 8, {}, {{"Constraint", 5}, {"PlayerId", 7}}},
        {"ApplyExplosionForceFieldComponent", 6, {}, {{"PlayerId", 5}}},
        {"HookComponent", 3, {}, {{"HookPart", 2}}},
        {"BodyPosition", 4, {}, {{"MaxForce", 0}, {"Position", 3}}},
        {"BodyForward", 4, {}, {{"MaxTorque", 0}, {"Forward", 3}}},
        {"CapsuleColliderComponent", 7, {3}, {{"Radius", 4}, {"Direction", 6}}},
        {"FixedJointComponent", 7, {}, {{"Visualize", 6}}},
        {"HingeJointComponent", 21, {}, {{"UseSpring", 6}, {"BounceMinVelocity", 18}, {"Visualize", 20}}},
        {"ParticleMainModuleComponent", 25, {}, {{"SimulationSpace", 9}, {"Enable", 24}}},
        {"ParticleShapeModuleComponent", 12, {8, 9}, {{"Angle", 7}, {"Scale", 10}, {"MeshMode", 11}}},
        {"ParticleRendererModuleComponent", 13, {}, {{"ShaderName", 11}, {"SpeedScale", 12}}},
        {"UiButtonComponent", 30, {18, 21, 22, 23}, {{"OnClickEvent", 19}, {"NormalImageColor", 29}}},
        {"UiDropdownComponent", 40, {1, 19, 24, 27}, {{"value", 20}, {"OptionsList", 26}, {"ItemImage", 39}}},
        {"SelectBoxComponent", 10, {}, {{"SurfaceId", 5}, {"ParentID", 6}}},
        {"SurfaceGuiScale", 4, {}, {{"Rotation", 3}}},
        {"DirectionalLightComponent", 16, {}, {{"LightColorA", 4}, {"Direction", 15}}},
        {"SkyMaterialComponent", 13, {}, {{"SkyMaterialID", 6}, {"GoodsID_DownTexture", 12}}},
        {"TextAudioComponent", 24, {17, 18}, {{"Status", 16}, {"Content", 19}, {"PlayType", 23}}},
        {"TimeSettingComponent", 3, {}, {{"dayTime", 0}, {"timeScale", 1}, {"startTime", 2}}},
        {"TrailRendererComponent", 7, {}, {{"Color", 4}, {"Width", 6}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.record);
        const RecordKind& kind = KindNamed(layout.record);
        const RecordPtr record = kind.make();
        std::vector<int> gaps;
        kind.Inspect(*record, [&](msgpack::Fields fields) {
            EXPECT_EQ(fields.size(), layout.length);
            for (int key = 0; key < std::ssize(fields); ++key) {
                if (fields.begin()[key].IsGap()) gaps.push_back(key);
            }
        });
        EXPECT_THAT(gaps, ElementsAreArray(layout.gaps));
        for (const auto& [field, key] : layout.keys) {
            EXPECT_EQ(msgpack::FindField(kind.fieldNames, field), key) << field;
        }
    }
}

TEST(LegacyLayouts, ValuesTakeTheirShortestFormsInTheirPlaces) {
    BoolValueComponent flag;
    flag.Value = true;
    EXPECT_EQ(Hex(Encode(flag)), "91 c3");
    IntValueComponent number;
    number.Value = 300;
    EXPECT_EQ(Hex(Encode(number)), "91 cd 01 2c");
    ObjectValueComponent object;
    object.Value = -1;
    EXPECT_EQ(Hex(Encode(object)), "91 ff");
    EXPECT_EQ(Decode<NumberValueComponent>(Packed{0.1f}.bytes).Value, 0.1f);
    EXPECT_THAT(Hex(Encode(LuaScriptComponent{})), StartsWith("97 c0 c0"));
    EXPECT_THAT(Hex(Encode(HumanoidComponent{})), StartsWith("dc 00 20"));
    EXPECT_THAT(Hex(Encode(BodyColorsComponent{})), StartsWith("dc 00 10"));
    TimeSettingComponent time;
    time.dayTime = 1, time.startTime = 2, time.timeScale = 3;
    EXPECT_EQ(Hex(Encode(time)), "93 01 03 02");
    const auto readTime = Decode<TimeSettingComponent>(Encode(time));
    EXPECT_EQ(readTime.startTime, 2);
    EXPECT_EQ(readTime.timeScale, 3);
    EXPECT_EQ(Hex(Encode(UiCanvasComponent{})), "90");
    EXPECT_EQ(Hex(Encode(MeshPhysicComponent{})), "90");

    BodySizeComponent size;
    size.Arm = 1.5f, size.Body = 2, size.Chest = 2.5f, size.Fat = 3, size.Leg = 3.5f;
    EXPECT_EQ(Hex(Encode(size)), "95 ca 3f c0 00 00 ca 40 60 00 00 ca 40 20 00 00 ca 40 40 00 00 ca 40 00 00 00");

    PantsComponent pants;
    pants.Weight = 200;
    EXPECT_EQ(Decode<PantsComponent>(Encode(pants)).Weight, 200);
}

TEST(LegacyLayouts, ShortArraysReadZeroAndFieldsOutsideTheListKeepTheirDefaults) {
    const auto read = []<class T>(std::type_identity<T>, const Packed& stored) { return Decode<T>(stored.bytes); };

    const std::vector<Packed> twenty(HumanoidElements().begin(), HumanoidElements().begin() + 20);
    const auto humanoid = read(std::type_identity<HumanoidComponent>{}, Packed::Array(twenty));
    EXPECT_EQ(humanoid.GravityMultiplier, 0);
    EXPECT_EQ(humanoid.BoneType, BoneType::Skeleton_R13a);
    EXPECT_FALSE(humanoid.IsAutoRotate);
    EXPECT_EQ(humanoid.friction, 0.5f);
    EXPECT_EQ(humanoid.FollowTarget, -1);

    const auto guid = read(std::type_identity<GuidComponent>{}, {7});
    EXPECT_EQ(guid.PlayerId, 0);
    const auto tree = read(std::type_identity<GoTreeComponent>{}, {5, 6});
    EXPECT_EQ(tree.ChildIds, std::nullopt);
    EXPECT_TRUE(tree.IsAllChildCacheDirty);
    EXPECT_EQ(tree.ServiceType, FrameWorkType::INVALID);
    EXPECT_EQ(read(std::type_identity<HumanoidSkeletonRotationComponent>{}, {1.5f}).SkeletonName, std::nullopt);

    const auto body = read(std::type_identity<BodySizeComponent>{}, Packed::Array({}));
    EXPECT_EQ(body.Arm, 0);
    EXPECT_EQ(body.oldArm, 1);
    EXPECT_EQ(read(std::type_identity<AnimationComponent>{}, {"a", "b", "c"}).Speed, 0);

    const auto box = read(std::type_identity<BoxColliderComponent>{}, {true, {1, 2, 3}, 1});
    EXPECT_EQ(box.Size, Vector3());
    const auto capsule = read(std::type_identity<CapsuleColliderComponent>{}, {false, {0, 0, 0}, 1});
    EXPECT_EQ(capsule.Radius, 0);
    EXPECT_EQ(capsule.Direction, 0);
    const Packed hinge = {0, {0, 0, 0}, {0, 0, 0}, 0, 0, false, false, 0, 0, 0, false, 0, 0, false, false, 0, 0, 0};
    const auto shortHinge = read(std::type_identity<HingeJointComponent>{}, hinge);
    EXPECT_EQ(shortHinge.BounceMinVelocity, 0);
    EXPECT_FALSE(shortHinge.Visualize);

    const auto main = read(std::type_identity<ParticleMainModuleComponent>{}, Packed::Array({}));
    EXPECT_EQ(main.Duration, 0);
    EXPECT_EQ(main.MaxParticles, 0);
    EXPECT_FALSE(main.Enable);
    EXPECT_EQ(main.EmitterVelocity, ParticleVelocitySource::Transform);

    EXPECT_EQ(read(std::type_identity<DecalComponent>{}, {{1, 1, 1}, 0, 0.5f, 0}).Tiling, Vector2());
    EXPECT_EQ(read(std::type_identity<TerrainPhysicalMaterialComponent>{}, Packed::Array({})).Friction, 0);
    EXPECT_EQ(read(std::type_identity<UiVerLayoutsComponent>{}, {1, 2, 3, 4, 5.0f}).ChildAlignment, BoxAlignment{});
    const Packed button = {1.0f, {0, 0, 0}, 1.0f, nullptr, nullptr,   0.1f, {0, 0, 0}, 1.0f,    nullptr, nullptr,
                           true, {1, 1, 1}, 1.0f, nullptr, {0, 0, 0}, 1.0f, nullptr,   nullptr, "gap"};
    const auto shortButton = read(std::type_identity<UiButtonComponent>{}, button);
    EXPECT_TRUE(shortButton.Interactable);
    EXPECT_EQ(shortButton.OnClickEvent, std::nullopt);
    EXPECT_FALSE(shortButton.Enable);
    EXPECT_EQ(shortButton.Transition, UITransition{0});
    EXPECT_EQ(shortButton.GoodsID_PressedSprite, 0);
    EXPECT_EQ(shortButton.NormalImageColor, Vector3());
    const std::vector<Packed> dropdown(DropdownElements().begin(), DropdownElements().begin() + 35);
    EXPECT_EQ(read(std::type_identity<UiDropdownComponent>{}, Packed::Array(dropdown)).ItemImage, 0);
}

// A physics record made here has its format's defaults; reading an empty array gives zero in each of them.
TEST(LegacyLayouts, PhysicsRecordsMadeAfreshHaveTheirDefaults) {
    const auto empty = []<class T>(std::type_identity<T>) { return Decode<T>(Packed::Array({}).bytes); };
    const PhysicsPropertyComponent property, readProperty = empty(std::type_identity<PhysicsPropertyComponent>{});
    EXPECT_TRUE(property.Active && property.UseGravity && property.CanCollide);
    EXPECT_FALSE(readProperty.Active || readProperty.UseGravity || readProperty.CanCollide);
    EXPECT_EQ(std::pair(property.FrictionWeight, readProperty.FrictionWeight), std::pair(1.0f, 0.0f));
    EXPECT_EQ(readProperty.Drag, 0.02f) << "what is not stored keeps its default";
    EXPECT_EQ(readProperty.Layer, -1);

    EXPECT_EQ(PhysicsMaterialComponent{}.FrictionWeight, 1);
    const RigidBodyPropertyComponent bodyProperty;
    EXPECT_TRUE(bodyProperty.Active && bodyProperty.UseGravity && bodyProperty.CanCollide);
    const RigidbodyComponent body, readBody = empty(std::type_identity<RigidbodyComponent>{});
    EXPECT_EQ(std::tuple(body.Mass, body.Drag, body.AngularDrag, body.UseGravity), std::tuple(1.0f, 0.0f, 0.05f, true));
    EXPECT_EQ(std::tuple(readBody.Mass, readBody.AngularDrag, readBody.UseGravity), std::tuple(0.0f, 0.0f, false));
    const SphereColliderComponent sphere;
    EXPECT_EQ(std::pair(sphere.PhyType, sphere.Radius), std::pair(PhysicMatType::None, 0.5f));
    EXPECT_EQ(empty(std::type_identity<SphereColliderComponent>{}).Radius, 0);
    EXPECT_EQ(BoxColliderComponent{}.Size, Vector3::One());
    const CapsuleColliderComponent capsule;
    EXPECT_EQ(std::tuple(capsule.PhyType, capsule.Radius, capsule.Height, capsule.Direction),
              std::tuple(PhysicMatType::None, 0.5f, 1.0f, 1));
}

TEST(LegacyLayouts, GapsAndSurplusElementsAreSkippedWhateverTheyHold) {
    std::vector<Packed> humanoid = HumanoidElements();
    humanoid[18] = {"not", {1, 2}};
    humanoid[19] = 1;
    humanoid[30] = "anything";
    humanoid[31] = 2;
    const auto read = Decode<HumanoidComponent>(Packed::Array(humanoid).bytes);
    EXPECT_EQ(read.DeadMode, DeadShowMode::Ragdoll);
    EXPECT_EQ(read.StableMode, StableMode::Soft);

    const auto capsule = Decode<CapsuleColliderComponent>(Packed{true, {0, 0, 0}, 1, "size", 0.25f, 2.0f, 2}.bytes);
    EXPECT_EQ(capsule.Radius, 0.25f);
    EXPECT_EQ(capsule.Height, 2);
    EXPECT_EQ(capsule.Direction, 2);

    const Packed shape = {{true, false}, 0, 0, 0, 0, 0, 0, 0, {{1, 2}, "map"}, "x", {1.0f, 2.0f, 3.0f}, 2};
    EXPECT_EQ(Decode<ParticleShapeModuleComponent>(shape.bytes).Scale, Vector3(1, 2, 3));

    const auto settings =
        Decode<GameSettingComponent>(Packed{1, 2, 3, {0, -9.8f, 0}, true, false, true, "extra"}.bytes);
    EXPECT_TRUE(settings.IsInternetShow);
    const auto audio = Decode<TextAudioComponent>(
        Packed::Array({false, true, false, 1.0f, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 9, {9}, "hi", 1}).bytes);
    EXPECT_EQ(audio.Content, "hi");
    EXPECT_EQ(audio.VoiceType, VoiceConvertType{1});
}

TEST(LegacyLayouts, EnumerationsKeepNumbersThatNameNoMemberAndNilIsReadAsItsKind) {
    EXPECT_EQ(Decode<UnuseLanguageType>(Packed{41}.bytes).languageType, LanguageType::cht);
    EXPECT_EQ(Decode<UnuseLanguageType>(Packed{7}.bytes).languageType, LanguageType{7});
    EXPECT_EQ(Decode<ExplosionForceComponent>(Packed{0, {0, 0, 0}, 0, 0, 4}.bytes).Mode, ForceKind{4});
    EXPECT_EQ(Decode<LuaScriptComponent>(Packed{nullptr, nullptr, nullptr, nullptr, 9}.bytes).LuaType,
              EnumScriptType{9});

    std::vector<Packed> dropdown = DropdownElements();
    dropdown[26] = nullptr;
    dropdown[34] = Packed::Array({});
    const auto read = Decode<UiDropdownComponent>(Packed::Array(dropdown).bytes);
    EXPECT_EQ(read.OptionsList, std::nullopt);
    EXPECT_EQ(read.OptionsSpriteList, std::vector<OptionalString>{});
    EXPECT_EQ(Decode<TerrainMaterialConfigComponent>(Packed{nullptr}.bytes).materialIds, std::nullopt);

    const Packed trail = {true, false, 1.0f, 0.1f, nullptr, 0, nullptr};
    EXPECT_EQ(DecodeErrorOf([&] { Decode<TrailRendererComponent>(trail.bytes); }),
              "typecode is null, struct not supported");
    EXPECT_EQ(DecodeErrorOf([] {
                  Decode<HookComponent>(Packed{nullptr, {0, 0, 0}, 1}.bytes);
              }),
              "typecode is null, struct not supported");
}

TEST(LegacyLayouts, AScrollRectForgetsTheObjectsItNamed) {
    UiScrollRectComponent scroll;
    scroll.ViewportID = 5;
    scroll.ContentID = 6;
    scroll.Vertical = true;
    const auto read = Decode<UiScrollRectComponent>(Encode(scroll));
    EXPECT_TRUE(read.Vertical);
    EXPECT_EQ(read.ViewportID, 0);
    EXPECT_EQ(read.ContentID, 0);
    EXPECT_EQ(read.Version, 1);

    HookComponent hook;
    hook.State = HookState::Equiped;
    hook.HookPart = HookHumanoidBodyPart::RightHandPoint;
    const auto readHook = Decode<HookComponent>(Encode(hook));
    EXPECT_EQ(readHook.HookPart, HookHumanoidBodyPart::RightHandPoint);
    EXPECT_EQ(readHook.State, HookState::NoState) << "not stored";
}

}  // namespace
}  // namespace qv::legacy
