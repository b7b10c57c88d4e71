/*
 * Pins the array layout of the legacy records: a field is found by its position, so a moved,
 * missing or added element would make old maps load with wrong values. A table first compares
 * length, gaps and chosen keys of the registered record kinds. The remaining tests encode and
 * decode single records and compare bytes or values, using arrays that are short, too long or
 * filled with unexpected elements. Packed builds such arrays by hand, which keeps those tests
 * independent of the encoder. Three rules run through them: a listed field whose element is
 * missing reads as zero or absent, a field outside the list keeps its default, and gaps are
 * skipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/scene_format/hex.h"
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
#include "core/scene_format/legacy/record_kind.h"
#include "core/scene_format/legacy/script_records.h"
#include "core/scene_format/legacy/setting_records.h"
#include "core/scene_format/legacy/sound_records.h"
#include "core/scene_format/legacy/transform_records.h"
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
    // A misspelt name in a table stops the test with that name instead of letting the lookup go on
    // past the end.
    if (found == kinds.end()) throw std::invalid_argument(std::string(name));
    return *found;
}

/// A stored humanoid of zeros, false and no strings, each element of its field's kind.
const std::vector<Packed>& HumanoidElements() {
    // The index of an element is its key, so a test can replace one element or cut the list at a
    // chosen field. The nil elements at 18 and 30 are the record's two gaps.
    static const std::vector<Packed> elements = {
        0, nullptr, 0,       0, 0, 0, nullptr, false, 0,     0, 0, 0,     0, 0,     {0, 0, 0}, {0, 0, 0},
        0, 0,       nullptr, 0, 0, 0, false,   0,     false, 0, 0, false, 0, false, nullptr,   0};
    return elements;
}

/// A stored dropdown in the same way, with empty lists.
const std::vector<Packed>& DropdownElements() {
    // Forty elements, again indexed by key: the lists stand at 26 and 34, and the gaps 1, 19, 24
    // and 27 hold nil.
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

// What is expected of one record kind. The table may name a record twice, as it does
// DanceAnimationComponent, to check other fields of it.
struct Layout {
    std::string_view record;
    // Counts the gaps too, because they take up elements in the stored array.
    size_t length;
    // Keys that are stored but belong to no field, in ascending order.
    std::vector<int> gaps;
    /// Fields whose place is easy to get wrong, with that place.
    std::vector<std::pair<std::string_view, int>> keys;
};

TEST(LegacyLayouts, EachRecordHasItsLengthItsGapsAndItsFieldsInPlace) {
    // Reading a row: LuaScriptComponent has seven elements, of which 0 and 1 are gaps, so its
    // first field, FilePath, stands at 2 and its last, Mark, at 6. When a record changes, its row
    // must still hold, since the files already written do not change with it.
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
        // Widgets.
        {"UiTextComponent", 14, {}, {{"VerticalOverflow", 12}, {"TextOutline", 13}}},
        {"UiImageComponent", 14, {}, {{"FillAmount", 0}, {"SourceImageByte", 12}, {"GoodsID_SourceImage", 13}}},
        {"FrameImageComponent", 9, {}, {{"TilesX", 3}, {"Looped", 8}}},
        {"UiRawImageComponent", 0, {}, {}},
        {"UiToggleComponent", 32, {1, 19, 23}, {{"IsOn", 17}, {"OnValueChangedEvent", 29}, {"Graphic", 31}}},
        {"UiSliderComponent",
         39,
         {1, 17, 18, 19, 21, 22, 30},
         {{"Value", 20}, {"Direction", 29}, {"FillRect", 36}, {"FadeDuration", 38}}},
        {"UiInputFieldComponent",
         44,
         {1, 17, 33},
         {{"InputFieldtext", 18}, {"ReadOnly", 29}, {"Placeholder", 39}, {"CharacterValidation", 43}}},
        {"UiScrollbarComponent",
         37,
         {18, 19, 20, 21, 22, 28, 29},
         {{"PressedTrigger", 17}, {"Value", 23}, {"GoodsID_DisabledSprite", 32}, {"GoodsID_PressedSprite", 34}}},
        {"UiJoyStickComponent", 11, {}, {{"TouchEndY", 9}, {"Interactable", 10}}},
        // Vehicles and movement.
        {"VehicleSeatComponent", 18, {}, {{"MaxSteerAngle", 11}, {"SteerRecoverSensitivity", 17}}},
        {"VehicleStateComponent", 5, {}, {{"ForceLeave", 4}}},
        {"WheelColliderComponent", 20, {}, {{"Center", 5}, {"SidewayStiffness", 18}, {"isAuto", 19}}},
        {"MovePointComponent", 7, {}, {{"MoveDistance", 6}}},
        {"NavMeshBuildSettingComponent", 1, {}, {{"NavMeshOpen", 0}}},
        {"BeltMoveComponent", 0, {}, {}},
        // Looks and sound.
        {"FileMeshComponent", 2, {}, {{"GoodsId_MeshId", 1}}},
        {"MaterialComponent", 9, {}, {{"Tiling", 7}, {"Offset", 8}}},
        {"UnionMeshComponent", 4, {}, {{"PartInfoes", 2}, {"SplitMesh", 3}}},
        {"UnionMeshNegateComponent", 5, {}, {{"OldClassName", 2}, {"OldMaterialColor", 4}}},
        {"UnionMeshDataManager", 2, {}, {{"UnionMeshSplitColliderDatas", 1}}},
        {"LightComponent", 18, {}, {{"LigthShadowResolution", 12}, {"GoodsID_Cookie", 17}}},
        {"LightingComponent", 13, {0}, {{"AmbientIntensity", 1}, {"LightingMode", 12}}},
        {"FogMaterialComponent", 4, {}, {{"FogEndDistance", 3}}},
        {"LineRendererComponent", 13, {}, {{"Color", 7}, {"Width", 10}, {"Selfluminous", 12}}},
        {"CameraComponent", 20, {}, {{"Offset", 11}, {"Rotation", 17}, {"FarClipPlane", 19}}},
        {"MapCamereComponent", 2, {}, {{"Rotation", 1}}},
        {"MiniMapComponent", 5, {}, {{"FileName", 3}, {"mapSize", 4}}},
        {"AudioSourceComponent", 17, {}, {{"DelayTime", 13}, {"GoodsID_AudioClip", 15}, {"Status", 16}}},
        // Placement, physics and forces.
        {"TransformComponent", 4, {}, {{"Scale", 2}, {"eulerRot", 3}}},
        {"SizeComponent", 2, {}, {{"ScaleFact", 1}}},
        {"PhysicsPropertyComponent", 19, {13}, {{"Mass", 12}, {"IsCollisionCallBack", 14}, {"isSplit", 18}}},
        {"PhysicsMaterialComponent", 7, {}, {{"ScaleSqrMagnitude", 6}}},
        {"PhysicsVelocityComponent", 2, {}, {{"Velocity", 1}}},
        {"RigidBodyPropertyComponent", 6, {}, {{"Mass", 4}, {"IsSplitChild", 5}}},
        {"RigidbodyComponent", 8, {}, {{"Interpolation", 5}, {"Constraints", 7}}},
        {"CharacterControllerComponent", 3, {}, {{"Center", 2}}},
        {"PhysicMovementComponent", 2, {}, {{"TurnSpeed", 1}}},
        {"SphereColliderComponent", 5, {3}, {{"PhyType", 2}, {"Radius", 4}}},
        {"ConstantForceComponent", 7, {}, {{"OffSet", 2}, {"RelativeForce", 6}}},
        {"ConstantTorqueComponent", 7, {}, {{"LimitEnabled", 4}, {"UpperAngle", 6}}},
        // Joints.
        {"CharacterJointComponent", 11, {}, {{"EnableCollision", 5}, {"Swing2Limit", 9}, {"Visualize", 10}}},
        {"RodJointComponent", 13, {}, {{"Color", 11}, {"Visualize", 12}}},
        {"RopeJointComponent", 17, {13}, {{"Thickness", 12}, {"Color", 14}, {"StartLength", 16}}},
        {"SliderJointComponent", 15, {}, {{"ProjectionAngle", 13}, {"Visualize", 14}}},
        {"SplitJointComponent", 9, {}, {{"Visualize", 6}, {"SplitTreeUpdateGuid", 8}}},
        {"SpringJointComponent", 16, {}, {{"Coils", 11}, {"Color", 14}, {"Visualize", 15}}},
        {"ConnectPointComponent", 0, {}, {}},
        {"SplitTreeComponent", 6, {}, {{"RemoveIds", 2}, {"InitRotVector3", 5}}},
        // Players, characters and tools.
        {"PlayerComponent", 10, {}, {{"blnInit", 4}, {"ControlType", 5}, {"TeamSideColor", 9}}},
        {"PlayerModelComponent", 0, {}, {}},
        {"PlayersComponent", 3, {}, {{"MinPlayers", 2}}},
        {"StarterPlayerComponent", 2, {}, {{"MouseLockSwitch", 1}}},
        {"TeamChildComponent", 5, {}, {{"TeamNumber", 3}, {"StartSpawnRelation", 4}}},
        {"DeathComponent", 0, {}, {}},
        {"PlayerStateManagerComponent", 2, {}, {{"CurrPlayerState", 1}}},
        {"StateComponent", 4, {}, {{"BlendTreeRatio", 3}}},
        {"SeatComponent", 3, {}, {{"Guid", 2}}},
        {"SpawnComponent", 2, {}, {{"IsOpen", 1}}},
        {"ToolComponent", 7, {}, {{"GoodsID_ToolIconID", 4}, {"State", 5}, {"CurOwner", 6}}},
        {"DanceAnimationComponent", 2, {}, {{"TotalTime", 1}}},
        {"DanceAnimationSettingComponent", 2, {}, {{"isEmojiOpen", 1}}},
        // Body points and dress.
        {"ChestComponent", 3, {}, {{"BackChestPoint", 2}}},
        {"RightArmComponent", 2, {}, {{"RightShoulderPoint", 1}}},
        {"RightHandComponent", 2, {}, {{"RightHandlePoint", 1}}},
        {"RightShoulderComponent", 2, {0}, {{"RightShoulderPoint", 1}}},
        {"ShirtComponent", 3, {}, {{"Weight", 2}}},
        {"ShoesComponent", 3, {}, {{"Weight", 2}}},
        {"SpecialsuitComponent", 0, {}, {}},
        {"CommonColorPoolComponent", 0, {}, {}},
        // Values, events, folders and tags.
        {"RayValueComponent", 2, {}, {{"Direction", 1}}},
        {"ClickDetectorComponent", 2, {}, {{"CursorIcon", 1}}},
        {"DynamicFlagComponent", 0, {}, {}},
        {"RemoteMessageEventComponent", 0, {}, {}},
        {"ServerFolderTagComponent", 1, {}, {{"ServerFolderType", 0}}},
        {"TagComponent", 1, {}, {{"Tags", 0}}},
        // What the settings, forces, body, dress and interface pieces read of their own records.
        {"IntegralPlateComponent", 2, {}, {{"isShow", 0}, {"isTeamShow", 1}}},
        {"BackpackInitComponent", 1, {}, {{"BackpackCellCount", 0}}},
        {"BodyVelocityComponent", 3, {}, {{"P", 0}, {"Velocity", 1}, {"MaxForce", 2}}},
        {"BodyAngularVelocityComponent", 3, {}, {{"P", 0}, {"AngularVelocity", 1}, {"MaxTorque", 2}}},
        {"LeftShoulderComponent", 1, {}, {{"LeftShoulderPoint", 0}}},
        {"PantsComponent", 3, {}, {{"TextureId", 0}, {"GoodsID_TextureId", 1}, {"Weight", 2}}},
        {"FaceComponent", 2, {}, {{"TextureId", 0}, {"GoodsID_TextureId", 1}}},
        {"ObsoleteAttachmentComponent", 3, {}, {{"Position", 0}, {"Rotation", 1}, {"Name", 2}}},
        {"AttachmentComponent", 0, {}, {}},
        {"AccessaryComponent", 0, {}, {}},
        {"HumanoidSkeletonRotationComponent", 2, {}, {{"Angle", 0}, {"SkeletonName", 1}}},
        {"UiEventComponent", 8, {}, {{"OnBeginDragEvent", 0}, {"OnEndDragEvent", 3}, {"OnPointerUpEvent", 7}}},
        {"UiPositonComponent", 1, {}, {{"LocalPosition", 0}}},
        {"ToolTipsComponent", 2, {}, {{"ToolTips", 0}, {"isShow", 1}}},
        {"ZIndexComponent", 1, {}, {{"ZIndex", 0}}},
        {"UiActivateComponent", 0, {}, {}},
        {"UiCanvasComponent", 0, {}, {}},
        {"DanceAnimationComponent", 2, {}, {{"AllPlay", 0}, {"TotalTime", 1}}},
        {"UiHorLayoutsComponent", 10, {}, {{"Spacing", 4}, {"ChildForceExpandHeight", 9}}},
        {"UiGridLayoutsComponent",
         11,
         {},
         {{"CellSize", 4}, {"Spacing", 5}, {"StartCorner", 6}, {"ConstraintCount", 10}}},
        {"UiLayoutsElementComponent", 8, {}, {{"IgnoreLayout", 0}, {"FlexibleHeight", 6}, {"LayoutPriority", 7}}},
        {"UiRefreshLayoutComponent", 0, {}, {}},
        {"ParticleComponent",
         51,
         {},
         {{"ResourceID", 14}, {"StartColor", 23}, {"Shader", 39}, {"Bursts", 46}, {"RendererMaxParticleSize", 50}}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.record);
        const RecordKind& kind = KindNamed(layout.record);
        // A kind makes and inspects its record without the test knowing the type, which is how one
        // loop can cover the whole table.
        const RecordPtr record = kind.make();
        std::vector<int> gaps;
        kind.Inspect(*record, [&](msgpack::Fields fields) {
            EXPECT_EQ(fields.size(), layout.length);
            for (int key = 0; key < std::ssize(fields); ++key) {
                // Keys are visited in ascending order, and the comparison below respects order, so
                // a row must list its gaps that way.
                if (fields.begin()[key].IsGap()) gaps.push_back(key);
            }
        });
        EXPECT_THAT(gaps, ElementsAreArray(layout.gaps));
        for (const auto& [field, key] : layout.keys) {
            // Names are looked up in a list separate from the fields inspected above. That list
            // has to count gaps as well, or the fields behind a gap would be found too early.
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
    // 300 does not fit in one byte, so it is written as cd and the two bytes 01 2c, that is 1 *
    // 256 + 44.
    EXPECT_EQ(Hex(Encode(number)), "91 cd 01 2c");
    ObjectValueComponent object;
    object.Value = -1;
    // -1 fits in a single byte. Taking a longer form would still be readable but would change the
    // bytes of the file.
    EXPECT_EQ(Hex(Encode(object)), "91 ff");
    // Compared exactly: a 32-bit float must come back without any rounding.
    EXPECT_EQ(Decode<NumberValueComponent>(Packed{0.1f}.bytes).Value, 0.1f);
    // 97 announces seven elements, and the two gaps in front are written as nil.
    EXPECT_THAT(Hex(Encode(LuaScriptComponent{})), StartsWith("97 c0 c0"));
    // The one-byte array header reaches up to fifteen elements. 32 needs dc and a two-byte count,
    // and so does 16 in the next line, the smallest length that does.
    EXPECT_THAT(Hex(Encode(HumanoidComponent{})), StartsWith("dc 00 20"));
    EXPECT_THAT(Hex(Encode(BodyColorsComponent{})), StartsWith("dc 00 10"));
    TimeSettingComponent time;
    time.dayTime = 1, time.startTime = 2, time.timeScale = 3;
    // The fields are stored in the order dayTime, timeScale, startTime, so 1, 2, 3 assigned in the
    // order above becomes 01 03 02. Distinct values make a swap of the last two visible.
    EXPECT_EQ(Hex(Encode(time)), "93 01 03 02");
    const auto readTime = Decode<TimeSettingComponent>(Encode(time));
    EXPECT_EQ(readTime.startTime, 2);
    EXPECT_EQ(readTime.timeScale, 3);
    EXPECT_EQ(Hex(Encode(UiCanvasComponent{})), "90");
    EXPECT_EQ(Hex(Encode(MeshPhysicComponent{})), "90");

    BodySizeComponent size;
    size.Arm = 1.5f, size.Body = 2, size.Chest = 2.5f, size.Fat = 3, size.Leg = 3.5f;
    // The stored order is Arm, Leg, Chest, Fat, Body: 1.5, 3.5, 2.5, 3, 2. Whole numbers such as 3
    // and 2 also keep the float form with ca and are not shortened to integers.
    EXPECT_EQ(Hex(Encode(size)), "95 ca 3f c0 00 00 ca 40 60 00 00 ca 40 20 00 00 ca 40 40 00 00 ca 40 00 00 00");

    PantsComponent pants;
    // 200 lies above the range of a signed byte, so it would come back negative from a field of
    // that type.
    pants.Weight = 200;
    EXPECT_EQ(Decode<PantsComponent>(Encode(pants)).Weight, 200);
}

TEST(LegacyLayouts, ShortArraysReadZeroAndFieldsOutsideTheListKeepTheirDefaults) {
    // The tag argument supplies T, since a template lambda cannot conveniently be called with an
    // explicit type. The second parameter lets callers write the stored array in braces.
    const auto read = []<class T>(std::type_identity<T>, const Packed& stored) { return Decode<T>(stored.bytes); };

    // Keys 0 to 19 are present and 20 to 31 are missing.
    const std::vector<Packed> twenty(HumanoidElements().begin(), HumanoidElements().begin() + 20);
    const auto humanoid = read(std::type_identity<HumanoidComponent>{}, Packed::Array(twenty));
    EXPECT_EQ(humanoid.GravityMultiplier, 0);
    EXPECT_EQ(humanoid.BoneType, BoneType::Skeleton_R13a);
    EXPECT_FALSE(humanoid.IsAutoRotate);
    // friction and FollowTarget have no element in the array, so reading does not touch them and
    // they stay at 0.5 and -1. A stored field cut off by the short array would have become 0.
    EXPECT_EQ(humanoid.friction, 0.5f);
    EXPECT_EQ(humanoid.FollowTarget, -1);

    const auto guid = read(std::type_identity<GuidComponent>{}, {7});
    EXPECT_EQ(guid.PlayerId, 0);
    // Two of the three elements are there. ChildIds, key 2, becomes absent rather than an empty
    // list, while the dirty flag is not stored and stays true.
    const auto tree = read(std::type_identity<GoTreeComponent>{}, {5, 6});
    EXPECT_EQ(tree.ChildIds, std::nullopt);
    EXPECT_TRUE(tree.IsAllChildCacheDirty);
    EXPECT_EQ(tree.ServiceType, FrameWorkType::INVALID);
    EXPECT_EQ(read(std::type_identity<HumanoidSkeletonRotationComponent>{}, {1.5f}).SkeletonName, std::nullopt);

    const auto body = read(std::type_identity<BodySizeComponent>{}, Packed::Array({}));
    // Arm is stored, and its missing element gives 0. oldArm is not stored and keeps 1.
    EXPECT_EQ(body.Arm, 0);
    EXPECT_EQ(body.oldArm, 1);
    EXPECT_EQ(read(std::type_identity<AnimationComponent>{}, {"a", "b", "c"}).Speed, 0);

    // The missing Size reads as a zero vector, although a BoxColliderComponent made in memory has
    // a size of one in each direction.
    const auto box = read(std::type_identity<BoxColliderComponent>{}, {true, {1, 2, 3}, 1});
    EXPECT_EQ(box.Size, Vector3());
    // Three elements end before the gap at 3, so Radius at 4 and Direction at 6 are missing. They
    // read as 0, not as the 0.5 and 1 of a new record.
    const auto capsule = read(std::type_identity<CapsuleColliderComponent>{}, {false, {0, 0, 0}, 1});
    EXPECT_EQ(capsule.Radius, 0);
    EXPECT_EQ(capsule.Direction, 0);
    // Eighteen elements for keys 0 to 17, so BounceMinVelocity at 18 is the first field to be
    // missing and Visualize at 20 the last.
    const Packed hinge = {0, {0, 0, 0}, {0, 0, 0}, 0, 0, false, false, 0, 0, 0, false, 0, 0, false, false, 0, 0, 0};
    const auto shortHinge = read(std::type_identity<HingeJointComponent>{}, hinge);
    EXPECT_EQ(shortHinge.BounceMinVelocity, 0);
    EXPECT_FALSE(shortHinge.Visualize);

    const auto main = read(std::type_identity<ParticleMainModuleComponent>{}, Packed::Array({}));
    // Nothing is stored here, so even settings that a usable particle system needs, such as the
    // duration and the particle limit, read as 0.
    EXPECT_EQ(main.Duration, 0);
    EXPECT_EQ(main.MaxParticles, 0);
    EXPECT_FALSE(main.Enable);
    EXPECT_EQ(main.EmitterVelocity, ParticleVelocitySource::Transform);

    EXPECT_EQ(read(std::type_identity<DecalComponent>{}, {{1, 1, 1}, 0, 0.5f, 0}).Tiling, Vector2());
    EXPECT_EQ(read(std::type_identity<TerrainPhysicalMaterialComponent>{}, Packed::Array({})).Friction, 0);
    // Five elements end just before ChildAlignment at 5, which takes the value of its enumeration
    // that is numbered 0.
    EXPECT_EQ(read(std::type_identity<UiVerLayoutsComponent>{}, {1, 2, 3, 4, 5.0f}).ChildAlignment, BoxAlignment{});
    // Nineteen elements for keys 0 to 18; the last one fills the gap at 18 with a string.
    // Interactable is still read, while OnClickEvent at 19 and the fields behind it are missing.
    const Packed button = {1.0f, {0, 0, 0}, 1.0f, nullptr, nullptr,   0.1f, {0, 0, 0}, 1.0f,    nullptr, nullptr,
                           true, {1, 1, 1}, 1.0f, nullptr, {0, 0, 0}, 1.0f, nullptr,   nullptr, "gap"};
    const auto shortButton = read(std::type_identity<UiButtonComponent>{}, button);
    EXPECT_TRUE(shortButton.Interactable);
    EXPECT_EQ(shortButton.OnClickEvent, std::nullopt);
    EXPECT_FALSE(shortButton.Enable);
    EXPECT_EQ(shortButton.Transition, UITransition{0});
    EXPECT_EQ(shortButton.GoodsID_PressedSprite, 0);
    EXPECT_EQ(shortButton.NormalImageColor, Vector3());
    // The first 35 elements end with the second list at key 34, so the object references behind
    // it, ItemImage at 39 among them, read as 0.
    const std::vector<Packed> dropdown(DropdownElements().begin(), DropdownElements().begin() + 35);
    EXPECT_EQ(read(std::type_identity<UiDropdownComponent>{}, Packed::Array(dropdown)).ItemImage, 0);
}

// A physics record made here has its format's defaults; reading an empty array gives zero in each of them.
TEST(LegacyLayouts, PhysicsRecordsMadeAfreshHaveTheirDefaults) {
    const auto empty = []<class T>(std::type_identity<T>) { return Decode<T>(Packed::Array({}).bytes); };
    // Two records side by side: one made by its constructor, the other read from an array without
    // elements. What differs between them is stored, what agrees at a value other than zero is
    // not.
    const PhysicsPropertyComponent property, readProperty = empty(std::type_identity<PhysicsPropertyComponent>{});
    EXPECT_TRUE(property.Active && property.UseGravity && property.CanCollide);
    EXPECT_FALSE(readProperty.Active || readProperty.UseGravity || readProperty.CanCollide);
    // A stored field: 1 in a new record, 0 when its element is missing.
    EXPECT_EQ(std::pair(property.FrictionWeight, readProperty.FrictionWeight), std::pair(1.0f, 0.0f));
    EXPECT_EQ(readProperty.Drag, 0.02f) << "what is not stored keeps its default";
    // Layer is not stored either, so it stays at -1 through a read.
    EXPECT_EQ(readProperty.Layer, -1);

    EXPECT_EQ(PhysicsMaterialComponent{}.FrictionWeight, 1);
    const RigidBodyPropertyComponent bodyProperty;
    EXPECT_TRUE(bodyProperty.Active && bodyProperty.UseGravity && bodyProperty.CanCollide);
    const RigidbodyComponent body, readBody = empty(std::type_identity<RigidbodyComponent>{});
    // Only AngularDrag, Mass and UseGravity start at something other than zero, so they are the
    // ones that show the difference when read from the empty array below.
    EXPECT_EQ(std::tuple(body.Mass, body.Drag, body.AngularDrag, body.UseGravity), std::tuple(1.0f, 0.0f, 0.05f, true));
    EXPECT_EQ(std::tuple(readBody.Mass, readBody.AngularDrag, readBody.UseGravity), std::tuple(0.0f, 0.0f, false));
    const SphereColliderComponent sphere;
    EXPECT_EQ(std::pair(sphere.PhyType, sphere.Radius), std::pair(PhysicMatType::None, 0.5f));
    // The radius of a new sphere is 0.5, but reading must not fall back to it when the element is
    // missing.
    EXPECT_EQ(empty(std::type_identity<SphereColliderComponent>{}).Radius, 0);
    EXPECT_EQ(BoxColliderComponent{}.Size, Vector3::One());
    const CapsuleColliderComponent capsule;
    // Direction starts at 1 here, while a record read from a short array has 0, which is a
    // different number for the same field.
    EXPECT_EQ(std::tuple(capsule.PhyType, capsule.Radius, capsule.Height, capsule.Direction),
              std::tuple(PhysicMatType::None, 0.5f, 1.0f, 1));
}

TEST(LegacyLayouts, GapsAndSurplusElementsAreSkippedWhateverTheyHold) {
    std::vector<Packed> humanoid = HumanoidElements();
    // The gap holds a nested array. It has to be skipped with all its contents, or DeadMode at 19
    // would be read from somewhere inside it.
    humanoid[18] = {"not", {1, 2}};
    humanoid[19] = 1;
    humanoid[30] = "anything";
    // StableMode follows the second gap at 30, so this value shows that the reader is still in
    // step at the end of the record.
    humanoid[31] = 2;
    const auto read = Decode<HumanoidComponent>(Packed::Array(humanoid).bytes);
    EXPECT_EQ(read.DeadMode, DeadShowMode::Ragdoll);
    EXPECT_EQ(read.StableMode, StableMode::Soft);

    // The string stands in the gap at 3. Were it not skipped, Radius would be read from it and
    // Height from 0.25.
    const auto capsule = Decode<CapsuleColliderComponent>(Packed{true, {0, 0, 0}, 1, "size", 0.25f, 2.0f, 2}.bytes);
    EXPECT_EQ(capsule.Radius, 0.25f);
    EXPECT_EQ(capsule.Height, 2);
    EXPECT_EQ(capsule.Direction, 2);

    // The gaps at 8 and 9 hold a nested array and a string, and Scale follows at 10. The three
    // floats must arrive there in order.
    const Packed shape = {{true, false}, 0, 0, 0, 0, 0, 0, 0, {{1, 2}, "map"}, "x", {1.0f, 2.0f, 3.0f}, 2};
    EXPECT_EQ(Decode<ParticleShapeModuleComponent>(shape.bytes).Scale, Vector3(1, 2, 3));

    // Eight elements for a record of seven. IsInternetShow at 6 is read, and the string behind it
    // is passed over.
    const auto settings =
        Decode<GameSettingComponent>(Packed{1, 2, 3, {0, -9.8f, 0}, true, false, true, "extra"}.bytes);
    EXPECT_TRUE(settings.IsInternetShow);
    // Twenty-one of twenty-four elements: the gaps at 17 and 18 are filled with a number and an
    // array, Content follows at 19 and VoiceType at 20. The record is both short and filled in its
    // gaps.
    const auto audio = Decode<TextAudioComponent>(
        Packed::Array({false, true, false, 1.0f, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 9, {9}, "hi", 1}).bytes);
    EXPECT_EQ(audio.Content, "hi");
    EXPECT_EQ(audio.VoiceType, VoiceConvertType{1});
}

TEST(LegacyLayouts, EnumerationsKeepNumbersThatNameNoMemberAndNilIsReadAsItsKind) {
    EXPECT_EQ(Decode<UnuseLanguageType>(Packed{41}.bytes).languageType, LanguageType::cht);
    // 7 has no name in the enumeration but must not be refused or replaced, so that a number
    // written by another program is not lost on saving.
    EXPECT_EQ(Decode<UnuseLanguageType>(Packed{7}.bytes).languageType, LanguageType{7});
    EXPECT_EQ(Decode<ExplosionForceComponent>(Packed{0, {0, 0, 0}, 0, 0, 4}.bytes).Mode, ForceKind{4});
    EXPECT_EQ(Decode<LuaScriptComponent>(Packed{nullptr, nullptr, nullptr, nullptr, 9}.bytes).LuaType,
              EnumScriptType{9});

    std::vector<Packed> dropdown = DropdownElements();
    // Nil and an empty array are different values for a list: the first reads as std::nullopt, the
    // second as a list without elements. Key 26 takes one and key 34 the other to show both in one
    // record.
    dropdown[26] = nullptr;
    dropdown[34] = Packed::Array({});
    const auto read = Decode<UiDropdownComponent>(Packed::Array(dropdown).bytes);
    EXPECT_EQ(read.OptionsList, std::nullopt);
    EXPECT_EQ(read.OptionsSpriteList, std::vector<OptionalString>{});
    EXPECT_EQ(Decode<TerrainMaterialConfigComponent>(Packed{nullptr}.bytes).materialIds, std::nullopt);

    // Nil stands at key 4, Color, and at key 6, Width. A list or string may be nil, but a struct
    // has no absent state, so the whole read fails with an error instead of giving a zero colour.
    const Packed trail = {true, false, 1.0f, 0.1f, nullptr, 0, nullptr};
    EXPECT_EQ(DecodeErrorOf([&] { Decode<TrailRendererComponent>(trail.bytes); }),
              "typecode is null, struct not supported");
    EXPECT_EQ(DecodeErrorOf([] {
                  // The same rule applies to a nil in the very first element.
                  Decode<HookComponent>(Packed{nullptr, {0, 0, 0}, 1}.bytes);
              }),
              "typecode is null, struct not supported");
}

TEST(LegacyLayouts, EmptyRecordsAndGapsStandWhereOldReadersLookForThem) {
    // These records have no fields but must still occupy an array of length zero, written as 90,
    // not nil and not nothing.
    for (const char* empty :
         {"UiRawImageComponent", "BeltMoveComponent", "ConnectPointComponent", "DeathComponent", "PlayerModelComponent",
          "SpecialsuitComponent", "CommonColorPoolComponent", "DynamicFlagComponent", "RemoteMessageEventComponent"}) {
        SCOPED_TRACE(empty);
        const RecordKind& kind = KindNamed(empty);
        const RecordPtr record = kind.make();
        msgpack::Writer writer;
        kind.Inspect(*record, [&](msgpack::Fields fields) { msgpack::WriteFields(writer, fields); });
        EXPECT_EQ(Hex(writer.Take()), "90");
        // Two elements that the record knows nothing of, the first of them nested. An empty record
        // has to consume them, otherwise whatever is read next from the same bytes would start in
        // the middle.
        const Packed stored = {{1, 2}, "x"};
        msgpack::Reader reader(stored.bytes);
        kind.read(reader, *record);
        EXPECT_EQ(reader.Remaining().size(), 0u) << "every element is consumed";
    }
    NavMeshBuildSettingComponent navigation;
    navigation.NavMeshOpen = true;
    EXPECT_EQ(Hex(Encode(navigation)), "91 c3");
    // An empty array is accepted for a record that has since gained a field, and the field reads
    // as false.
    EXPECT_FALSE(Decode<NavMeshBuildSettingComponent>(Packed::Array({}).bytes).NavMeshOpen);
    // 92 is an array of two and c0 the gap in front of the point. LightingComponent below also
    // begins with a gap, after the header 9d for thirteen elements.
    EXPECT_THAT(Hex(Encode(RightShoulderComponent{})), StartsWith("92 c0"));
    EXPECT_THAT(Hex(Encode(LightingComponent{})), StartsWith("9d c0"));
    EXPECT_THAT(Hex(Encode(ParticleComponent{})), StartsWith("dc 00 33"));
    EXPECT_THAT(Hex(Encode(CameraComponent{})), StartsWith("dc 00 14"));

    // What an older file held where a field is gone, or where a field lies past the end of a short array.
    const Packed zero{0, 0, 0};
    // The single element lies in the gap at 0, so it must not be taken for the point at key 1,
    // which is missing and reads as zero. With two elements, as in the next line, the second is
    // the point.
    EXPECT_EQ(Decode<RightShoulderComponent>(Packed{{1, 2, 3}}.bytes).RightShoulderPoint, Vector3());
    EXPECT_EQ(Decode<RightShoulderComponent>(Packed{{1, 2, 3}, {4, 5, 6}}.bytes).RightShoulderPoint, Vector3(4, 5, 6));
    // Thirteen elements with a vector in the gap at 0. AmbientIntensity comes from key 1 and
    // LightingMode from key 12, the first and the last field.
    const auto lighting =
        Decode<LightingComponent>(Packed{{9, 9, 9}, 0.5f, zero, zero, zero, zero, 0, 0, 0, 0, nullptr, 0, 2}.bytes);
    EXPECT_EQ(lighting.AmbientIntensity, 0.5f);
    EXPECT_EQ(lighting.LightingMode, LightingComType{2});
    // Twelve elements leave out LightingMode, which then reads as the member numbered 0, Skybox.
    EXPECT_EQ(Decode<LightingComponent>(Packed{nullptr, 0.5f, zero, zero, zero, zero, 0, 0, 0, 0, nullptr, 0}.bytes)
                  .LightingMode,
              LightingComType::Skybox);
    // 0.75 stands in the gap at 3 and must not become the radius, which is the 2.5 at key 4.
    const auto sphere = Decode<SphereColliderComponent>(Packed{true, {1, 2, 3}, 1, 0.75f, 2.5f}.bytes);
    EXPECT_EQ(sphere.PhyType, PhysicMatType::Default);
    EXPECT_EQ(sphere.Radius, 2.5f);
    // A missing rotation reads as four zeros, which is not the identity rotation. Code that uses
    // the result has to expect a quaternion of length zero.
    EXPECT_EQ(Decode<TransformComponent>(Packed{{1, 2, 3}}.bytes).Rotation, Quaternion(0, 0, 0, 0));

    CameraComponent camera;
    // BlockList and HeadDistance are set to show that neither is stored: after a read the list is
    // there but empty, and the distance is zero.
    camera.BlockList->push_back(std::make_shared<int>(1));
    camera.HeadDistance = Vector3(1, 2, 3);
    Bytes stored = Encode(camera);
    const auto readCamera = Decode<CameraComponent>(stored);
    EXPECT_EQ(readCamera.FarClipPlane, 128);
    EXPECT_EQ(readCamera.HeadDistance, Vector3());
    // The list must exist even though nothing was stored for it, because callers dereference it as
    // line by line use above does.
    ASSERT_NE(readCamera.BlockList, nullptr);
    EXPECT_TRUE(readCamera.BlockList->empty());
    std::vector<Packed> nineteen;
    msgpack::Reader elements(stored);
    // Cuts the encoded camera into its elements. Reading the header leaves the position at the
    // first element, and each Skip moves past one whole element, so the bytes between two
    // positions are that element. Stopping while one is left gives 19 of the 20.
    for (uint32_t left = elements.ReadArrayHeader(); left > 1; --left) {
        const size_t start = elements.Position();
        elements.Skip();
        // The nil is a placeholder whose bytes are replaced at once by the copied slice.
        nineteen.push_back(Packed{nullptr});
        nineteen.back().bytes.assign(stored.begin() + start, stored.begin() + elements.Position());
    }
    // FarClipPlane at key 19 is the element left out, so it reads as 0 and not as the 128 that a
    // new camera has.
    EXPECT_EQ(Decode<CameraComponent>(Packed::Array(nineteen).bytes).FarClipPlane, 0);
}

TEST(LegacyLayouts, WidgetsForgetTheObjectsTheyNamedOnlyWhereTheirOwnStepSaysSo) {
    UiToggleComponent toggle;
    // Graphic has a place in the array, key 31, and is written, yet it comes back as 0: the toggle
    // clears the object it named after reading. IsOn shows that the other values survive.
    toggle.TargetGraphic = 5, toggle.Graphic = 6, toggle.IsOn = true;
    const auto readToggle = Decode<UiToggleComponent>(Encode(toggle));
    EXPECT_TRUE(readToggle.IsOn);
    EXPECT_EQ(readToggle.Graphic, 0);
    EXPECT_EQ(readToggle.Version, 1);
    UiInputFieldComponent input;
    input.Placeholder = 5, input.TextComponent = 6, input.CharacterValidation = InputValidation::Regex;
    // Placeholder, at key 39, and TextComponent are cleared in the same way, while
    // CharacterValidation at key 43 behind them is kept.
    const auto readInput = Decode<UiInputFieldComponent>(Encode(input));
    EXPECT_EQ(readInput.Placeholder, 0);
    EXPECT_EQ(readInput.TextComponent, 0);
    EXPECT_EQ(readInput.Version, 1);
    EXPECT_EQ(readInput.CharacterValidation, InputValidation::Regex);

    UiSliderComponent slider;
    // Slider and scrollbar have no such step, so their references must survive. Clearing them here
    // as well would break the link to their parts.
    slider.FillRect = 5, slider.HandleRect = 6;
    const auto readSlider = Decode<UiSliderComponent>(Encode(slider));
    EXPECT_EQ(readSlider.FillRect, 5);
    EXPECT_EQ(readSlider.HandleRect, 6);
    UiScrollbarComponent scrollbar;
    scrollbar.Handle = 7;
    EXPECT_EQ(Decode<UiScrollbarComponent>(Encode(scrollbar)).Handle, 7);

    FrameImageComponent frames;
    // 255 uses the whole range of an unsigned byte. CurFrame and LoopTime are state of the running
    // animation and return to 0 and -1 instead of the values set here.
    frames.TilesX = 255, frames.CurFrame = 3, frames.LoopTime = 2;
    const auto readFrames = Decode<FrameImageComponent>(Encode(frames));
    EXPECT_EQ(readFrames.TilesX, 255);
    EXPECT_EQ(readFrames.CurFrame, 0);
    EXPECT_EQ(readFrames.LoopTime, -1);
    UiImageComponent image;
    // Lives in memory beside the stored image fields and is absent after a read.
    image.BackSourceImage = "kept apart";
    EXPECT_EQ(Decode<UiImageComponent>(Encode(image)).BackSourceImage, std::nullopt);
    // Twelve elements for keys 0 to 11, so VerticalOverflow at 12 and TextOutline at 13 are
    // missing and take the members numbered 0.
    const auto text =
        Decode<UiTextComponent>(Packed{true, 4, "font", 12, 1, 1.0f, true, false, true, "hi", {1, 1, 1}, 1.0f}.bytes);
    EXPECT_EQ(text.Text, "hi");
    EXPECT_EQ(text.VerticalOverflow, VerticalTextOverflow::Truncate);
    EXPECT_EQ(text.TextOutline, TextOutLine::None);
}

TEST(LegacyLayouts, StoredValuesComeBackWhateverTheirRangeOrAbsence) {
    AudioSourceComponent audio;
    // Beyond the largest signed 64-bit number, so the value survives only if it is written and
    // read as unsigned.
    audio.DelayTime = (uint64_t{1} << 63) + 5;
    EXPECT_EQ(Decode<AudioSourceComponent>(Encode(audio)).DelayTime, audio.DelayTime);
    ShirtComponent shirt;
    shirt.Weight = 255;
    const auto readShirt = Decode<ShirtComponent>(Encode(shirt));
    EXPECT_EQ(readShirt.Weight, 255);
    // The texture was never set. It is written as nil and must come back absent, not as an empty
    // string.
    EXPECT_EQ(readShirt.TextureId, std::nullopt);

    VehicleStateComponent state;
    // Of the three values set, ForceLeave alone has a place, the last of five, and gives the c3.
    // The other two are state in memory and return to their defaults on reading.
    state.ForceLeave = true, state.isUse = true, state.SphereRadius = 2;
    EXPECT_EQ(Hex(Encode(state)), "95 00 00 c2 c2 c3");
    const auto readState = Decode<VehicleStateComponent>(Encode(state));
    EXPECT_TRUE(readState.ForceLeave);
    EXPECT_FALSE(readState.isUse);
    EXPECT_EQ(readState.SphereRadius, 0);
    EXPECT_EQ(Decode<VehicleSeatComponent>(Packed{7}.bytes).PowerMode, PowerModeType{7});
    StateComponent pose;
    pose.State = ActionState::Tpos;
    // Tpos is written as ff, which is -1, so the enumeration has to be read as a signed number.
    // The zeros behind it keep their float form.
    EXPECT_EQ(Hex(Encode(pose)), "94 ff ca 00 00 00 00 c2 ca 00 00 00 00");
    EXPECT_EQ(Decode<StateComponent>(Encode(pose)).State, ActionState::Tpos);

    // A nil tag stays absent, so that the list is written back as it was read.
    const Packed tags = {{"a", nullptr, ""}};
    // The outer array is the record and the inner one its only field, a list of three.
    const auto readTags = Decode<TagComponent>(tags.bytes);
    ASSERT_TRUE(readTags.Tags);
    // An absent tag and an empty one are different entries, and neither may be dropped, or the
    // encoded form compared next would differ.
    EXPECT_THAT(*readTags.Tags, ElementsAreArray({OptionalString("a"), OptionalString(), OptionalString("")}));
    EXPECT_EQ(Encode(readTags), tags.bytes);
    EXPECT_EQ(Decode<TagComponent>(Packed{nullptr}.bytes).Tags, std::nullopt);
    // The spelled-out form gives a record whose one field is an empty list, as against the nil of
    // the line before.
    EXPECT_EQ(Decode<TagComponent>(Packed::Array({Packed::Array({})}).bytes).Tags, std::vector<OptionalString>{});

    // Surplus elements of a particle record are skipped whole, nested or not.
    ParticleComponent particle;
    particle.Shader = "glow";
    particle.RendererMaxParticleSize = 0.5f;
    Bytes longer = Encode(particle);
    // The header is dc 00 33, so index 2 is the low byte of the count. Raising it from 51 to 53
    // announces the two elements appended below; without it they would be left over behind the
    // record.
    longer[2] = 53;
    for (const Packed& extra : {Packed{{1, 2}, "x"}, Packed{nullptr}}) {
        longer.insert(longer.end(), extra.bytes.begin(), extra.bytes.end());
    }
    msgpack::Reader reader(longer);
    const auto readParticle = msgpack::Read<ParticleComponent>(reader);
    // Checks that both extra elements were consumed, the nested array as one element.
    EXPECT_EQ(reader.Remaining().size(), 0u);
    EXPECT_EQ(readParticle.Shader, "glow");
    EXPECT_EQ(readParticle.ResourceID, std::nullopt);
    EXPECT_EQ(readParticle.Bursts, std::nullopt);
    // The last field of the record, at key 50, directly in front of the surplus elements.
    EXPECT_EQ(readParticle.RendererMaxParticleSize, 0.5f);
}

// Shop item numbers run past 32 bits; a field of the wrong width would lose them or refuse the stored form.
TEST(LegacyLayouts, GoodsIdsKeepTheirSixtyFourBitsAndSmallFieldsTheirForms) {
    // Bit 40 and a 3 in the low bits: cut to 32 bits the number would be 3, a plausible but wrong
    // item.
    constexpr int64_t kGoods = (int64_t{1} << 40) + 3;
    ToolComponent tool;
    tool.GoodsID_ToolIconID = kGoods;
    EXPECT_EQ(Decode<ToolComponent>(Encode(tool)).GoodsID_ToolIconID, kGoods);
    FaceComponent face;
    face.GoodsID_TextureId = kGoods;
    EXPECT_EQ(Decode<FaceComponent>(Encode(face)).GoodsID_TextureId, kGoods);
    UiImageComponent image;
    image.GoodsID_SourceImage = kGoods;
    // The image bytes at key 12 stand directly before the item number at key 13, so both are set
    // to check that they keep apart.
    image.SourceImageByte = Bytes{1, 2};
    const auto readImage = Decode<UiImageComponent>(Encode(image));
    EXPECT_EQ(readImage.GoodsID_SourceImage, kGoods);
    EXPECT_EQ(readImage.SourceImageByte, (Bytes{1, 2}));
    UiInputFieldComponent input;
    input.GoodsID_DisabledSprite = kGoods;
    EXPECT_EQ(Decode<UiInputFieldComponent>(Encode(input)).GoodsID_DisabledSprite, kGoods);
    UiScrollbarComponent scrollbar;
    scrollbar.GoodsID_PressedSprite = kGoods;
    EXPECT_EQ(Decode<UiScrollbarComponent>(Encode(scrollbar)).GoodsID_PressedSprite, kGoods);

    UiGridLayoutsComponent grid;
    grid.Left = 1, grid.CellSize = {2, 0}, grid.StartAxis = GridAxis{1}, grid.ConstraintCount = 200;
    // Eleven elements. Left is the 01 at key 0, CellSize the pair of floats at key 4 beginning
    // with 2, StartAxis the 01 at key 7, and ConstraintCount the cc c8 at key 10, since 200 is too
    // large for the one-byte form.
    EXPECT_EQ(Hex(Encode(grid)),
              "9b 01 00 00 00 92 ca 40 00 00 00 ca 00 00 00 00 92 ca 00 00 00 00 ca 00 00 00 00 00 01 "
              "00 00 cc c8");
    UiLayoutsElementComponent element;
    element.IgnoreLayout = true, element.LayoutPriority = -1;
    // IgnoreLayout comes first as c3, followed directly by a float. LayoutPriority at key 7 is
    // signed, as the -1 of the next check needs.
    EXPECT_THAT(Hex(Encode(element)), StartsWith("98 c3 ca"));
    EXPECT_EQ(Decode<UiLayoutsElementComponent>(Encode(element)).LayoutPriority, -1);
    HookComponent hook;
    // 30 is 1e and fits in one byte. HookPart is the last of the three elements, so the encoded
    // record ends with it.
    hook.HookPart = HookHumanoidBodyPart{30};
    EXPECT_THAT(Hex(Encode(hook)), testing::EndsWith("1e"));
    TeamChildComponent team;
    team.TeamNumber = 4;
    // Two false values and a vector of three floats come first, then TeamNumber as 04 at key 3 and
    // StartSpawnRelation as 00 at key 4.
    EXPECT_EQ(Hex(Encode(team)), "95 c2 c2 93 ca 00 00 00 00 ca 00 00 00 00 ca 00 00 00 00 04 00");
}

TEST(LegacyLayouts, AScrollRectForgetsTheObjectsItNamed) {
    UiScrollRectComponent scroll;
    // Both references are set to numbers other than zero, so the zeros after reading must come
    // from the step that clears them. Vertical shows that the rest of the record was read.
    scroll.ViewportID = 5;
    scroll.ContentID = 6;
    scroll.Vertical = true;
    const auto read = Decode<UiScrollRectComponent>(Encode(scroll));
    EXPECT_TRUE(read.Vertical);
    EXPECT_EQ(read.ViewportID, 0);
    EXPECT_EQ(read.ContentID, 0);
    EXPECT_EQ(read.Version, 1);

    HookComponent hook;
    // State has no element among the three of the record, unlike HookPart, so it comes back as
    // NoState whatever it was when written.
    hook.State = HookState::Equiped;
    hook.HookPart = HookHumanoidBodyPart::RightHandPoint;
    const auto readHook = Decode<HookComponent>(Encode(hook));
    EXPECT_EQ(readHook.HookPart, HookHumanoidBodyPart::RightHandPoint);
    EXPECT_EQ(readHook.State, HookState::NoState) << "not stored";
}

}  // namespace
}  // namespace qv::legacy
