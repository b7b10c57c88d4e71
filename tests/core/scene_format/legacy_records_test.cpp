/*
 * Checks how legacy records are read, written and looked up: their union envelopes, their arrays
 * read by position, the values a read changes by file version, and the tables that address members
 * by number. Most cases decode hex bytes or arrays built from Packed values, then compare members
 * or the bytes written back. DecodeTemplates leaves the version being loaded in EntitySerializer,
 * which is state shared by the whole process, so ReadInFile goes through a complete file to set
 * it. The later cases drive particle effects, whose nested groups become flat members on reading,
 * and then the key, serialize and copy tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/scene_format/hex.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/entity_template.h"
#include "core/scene_format/legacy/force_records.h"
#include "core/scene_format/legacy/joint_records.h"
#include "core/scene_format/legacy/line_records.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/movement_records.h"
#include "core/scene_format/legacy/particle_effect_records.h"
#include "core/scene_format/legacy/physics_records.h"
#include "core/scene_format/legacy/record_kind.h"
#include "core/scene_format/legacy/record_tables.h"
#include "core/scene_format/legacy/sound_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "fixtures/legacy/legacy_file.h"

namespace qv::legacy {
namespace {

using msgpack::Decode;
using msgpack::Encode;
using test::LegacyRecord;
using test::Packed;
using testing::ElementsAre;
using testing::IsNull;
using testing::StartsWith;

/// The positions of an array that hold nil, and its length.
std::pair<std::vector<uint32_t>, uint32_t> NilPositions(ByteView bytes) {
    msgpack::Reader reader(bytes);
    std::vector<uint32_t> positions;
    const uint32_t count = reader.ReadArrayHeader();
    for (uint32_t position = 0; position < count; ++position) {
        // TryReadNil moves past a nil, so just the other branch has to skip; either way one
        // element is consumed and position stays in step with the reader. The bytes 93 c0 01 c0
        // give positions 0 and 2 and a length of 3.
        if (reader.TryReadNil()) {
            positions.push_back(position);
        } else {
            reader.Skip();
        }
    }
    return {positions, count};
}

/// One record, read as part of a file of the given version.
template <class Kind>
Kind ReadInFile(int version, int unionKey, const std::vector<Packed>& fields) {
    // A record's own bytes carry no version, so it is wrapped as the single record of a single
    // entity, and decoding the file makes the version known to the record's read.
    const auto file = DecodeTemplates(
        test::LegacyFile(version, {test::LegacyEntity("", "", 1, 0, {LegacyRecord(unionKey, fields)})}));
    // The version stays set after decoding, which this relies on; it also carries over into
    // whatever the same process reads next.
    EXPECT_EQ(EntitySerializer::VersionOfLoadingEntites(), version);
    // Returned by value because file is destroyed on return. If unionKey names a kind other than
    // Kind, the list is empty and at() throws instead of giving a wrong record.
    return *file.EntityTemplates.at(0)->RecordsOf<Kind>().at(0);
}

TEST(LegacyUnion, EveryKindHasItsOwnKeyAndSurvivesWritingAndReading) {
    // An earlier case may have left an old version behind, under which a read replaces some stored
    // values, and the bytes compared below would then differ.
    EntitySerializer::SetVersionOfLoadingEntites(EntitySerializer::SerializerVersion);
    std::set<int> keys;
    for (const RecordKind& kind : RecordKinds()) {
        const Bytes bytes = Encode(kind.make());
        // A kind without a union key has no envelope to be written in, so it comes out as nil and
        // there is nothing to read back.
        if (kind.unionKey == kNoUnionKey) {
            EXPECT_EQ(Hex(bytes), "c0") << kind.name;
            continue;
        }
        // insert reports false in second when the key is already there, which catches two kinds
        // that share one.
        EXPECT_TRUE(keys.insert(kind.unionKey).second) << kind.name;
        const auto record = Decode<RecordPtr>(bytes);
        const Record& read = *record;
        // Goes by the dynamic type of the record and compares addresses, so the lookup has to
        // return the very table entry that the loop is at, not an equal copy.
        EXPECT_EQ(FindKind(typeid(read)), &kind);
        // Comparing bytes instead of members covers each kind without knowing what it holds.
        EXPECT_EQ(Encode(record), bytes) << kind.name;

        // Key to number and back again returns the same key below 223; from 223 on the way back
        // answers -1.
        const int number = GenerateComponentUnionIndex::GetComponentTypeByUnionIndex(kind.unionKey);
        EXPECT_EQ(GenerateComponentUnionIndex::GetComponentUnionIndex(number),
                  kind.unionKey < 223 ? kind.unionKey : -1);
    }
    // Counts distinct keys, so adding or removing a kind that has one means changing this number.
    EXPECT_EQ(keys.size(), 190u);
}

TEST(LegacyUnion, UnknownKeysAreSkippedAndBadLengthsFail) {
    // Five elements: a nil, key 1 with a nil body, key 3 with a body of three numbers, key 56 with
    // an empty body, and key 1 with the body 05 ff. The first four become null pointers but are
    // consumed whole, or the fifth would not start where it should.
    const auto list =
        Decode<std::vector<RecordPtr>>(FromHex("95 c0 92 01 c0 92 03 93 01 02 03 92 38 90 92 01 92 05 ff"));
    ASSERT_THAT(list, ElementsAre(IsNull(), IsNull(), IsNull(), IsNull(), testing::NotNull()));
    EXPECT_EQ(list[4]->As<GuidComponent>()->Guid, 5);
    EXPECT_EQ(Hex(Encode(list[4])), "92 01 92 05 ff");
    // Key 200 is above 127, the largest that fits in one byte, so it is written with the prefix cc
    // as cc c8.
    EXPECT_THAT(Hex(Encode(RecordPtr(std::make_unique<ObsoleteAttachmentComponent>()))), StartsWith("92 cc c8"));
    // An envelope is an array of exactly two, key and body; any other length is an error even if
    // the key is known.
    EXPECT_EQ(DecodeErrorOf([] { Decode<RecordPtr>(FromHex("93 01 c0 c0")); }),
              "Invalid Union data was detected. Type:global::IMsgPackSerializer");

    using JointPtr = std::unique_ptr<JointBaseComponent>;
    // Joints have a key space of their own: 2 is a hinge here. The body holds one element, and the
    // write below restores the full 21 (hex 15).
    const auto joint = Decode<JointPtr>(FromHex("92 02 91 07"));
    EXPECT_EQ(joint->As<HingeJointComponent>()->GoTreeId, 7);
    EXPECT_THAT(Hex(Encode(joint)), StartsWith("92 02 dc 00 15 07"));
    // As in the general union, an unknown key gives null while a wrong envelope length throws,
    // here with the name of the joint base type in the message.
    EXPECT_EQ(Decode<JointPtr>(FromHex("92 09 90")), nullptr);
    EXPECT_EQ(DecodeErrorOf([] { Decode<JointPtr>(FromHex("91 02")); }),
              "Invalid Union data was detected. Type:global::JointBaseComponent");
}

TEST(LegacyUnion, TheKeyOfAnExplosionFieldNamesAKindThatStoresNothing) {
    // Whatever the key holds is passed over, and the list goes on after it.
    const auto list = Decode<std::vector<RecordPtr>>(FromHex("92 92 cc c2 93 ca 3f c0 00 00 01 02 92 01 92 05 ff"));
    ASSERT_THAT(list, ElementsAre(testing::NotNull(), testing::NotNull()));
    EXPECT_NE(list[0]->As<None>(), nullptr);
    EXPECT_EQ(list[1]->As<GuidComponent>()->Guid, 5);
    // The key 194 (hex c2) is kept but the body is now empty, so the three values that were passed
    // over do not reach a rewritten file.
    EXPECT_EQ(Hex(Encode(list[0])), "92 cc c2 90");
    EXPECT_EQ(Hex(Encode(RecordPtr(std::make_unique<ApplyExplosionForceFieldComponent>()))), "c0");
}

TEST(LegacyRecords, ShortAndGappedArraysReadByPosition) {
    // None of the five booleans could be read as a number, so Mass and Layer both lie outside this
    // array. A missing member normally reads as zero, as Mass does; Layer comes back as -1.
    const auto physics = ReadInFile<PhysicsPropertyComponent>(8, 54, {true, false, false, true, true});
    EXPECT_TRUE(physics.Anchored);
    EXPECT_EQ(physics.Mass, 0);
    EXPECT_EQ(physics.Layer, -1);

    const Packed zero{0, 0, 0};
    // Sixteen elements, where position alone decides the member: 4.5 stands at position 7 and
    // becomes Length, and the triple at position 14 becomes Color.
    const auto rope = ReadInFile<RopeJointComponent>(
        8, 115, {9, zero, zero, 0, 0, true, 0, 4.5f, 0, 0, 0, 0, 0, 0.25f, {1, 0.5f, 0}, true});
    EXPECT_EQ(rope.Length, 4.5f);
    EXPECT_EQ(rope.Color, Vector3(1, 0.5f, 0));
    EXPECT_TRUE(rope.Visualize);

    // A nil here may be a gap or a member that is empty in a new button. Serialize tells them
    // apart in the table test further down: key 17 gives a nil, key 18 gives no bytes, though both
    // appear as nil in this list.
    const auto [nils, length] = NilPositions(Encode(UiButtonComponent{}));
    EXPECT_EQ(length, 30u);
    EXPECT_THAT(nils, ElementsAre(3, 4, 8, 9, 13, 16, 17, 18, 19, 21, 22, 23));

    // TargetGraphic is not among the stored members, so the 5 is lost in writing and the read
    // yields 0.
    UiToggleComponent toggle;
    toggle.TargetGraphic = 5;
    EXPECT_EQ(Decode<UiToggleComponent>(Encode(toggle)).TargetGraphic, 0);
}

TEST(LegacyRecords, OlderFilesAreBroughtUpToDate) {
    // Spring is stored as 22 at position 7. Version 7 puts 1000 in its place and version 8 keeps
    // the 22, so the boundary lies between them; Mass, stored as 3, survives at version 7.
    const std::vector<Packed> wheel = {3, 0, 0, 0, 0, {0, 0, 0}, 11, 22};
    EXPECT_EQ(ReadInFile<WheelColliderComponent>(0, 48, wheel).Damper, 100);
    EXPECT_EQ(ReadInFile<WheelColliderComponent>(7, 48, wheel).Spring, 1000);
    EXPECT_EQ(ReadInFile<WheelColliderComponent>(7, 48, wheel).Mass, 3);
    EXPECT_EQ(ReadInFile<WheelColliderComponent>(8, 48, wheel).Spring, 22);

    // The stored tiling {2, 3} counts from version 2 on; a version 1 file gets {1, 1} whatever it
    // holds.
    const std::vector<Packed> material = {{1, 1, 1}, "Wood", 0, 0, 0, false, false, {2, 3}};
    EXPECT_EQ(ReadInFile<MaterialComponent>(1, 57, material).Tiling, Vector2(1, 1));
    EXPECT_EQ(ReadInFile<MaterialComponent>(2, 57, material).Tiling, Vector2(2, 3));

    // The same bytes mean different things by version: at 2 the value at position 2 ends up as
    // SteerRecoverSensitivity, at 3 it does not, and that member reads as 0.
    EXPECT_EQ(ReadInFile<VehicleSeatComponent>(2, 15, {0, 0, 0.4f}).SteerRecoverSensitivity, 0.4f);
    EXPECT_EQ(ReadInFile<VehicleSeatComponent>(3, 15, {0, 0, 0.4f}).SteerRecoverSensitivity, 0);

    // At version 4 the stored child list is emptied but still present, whereas RemoveIds, which
    // the two-element array does not reach, is absent. Code that handles these lists has to tell
    // an empty one from a missing one.
    const auto emptied = ReadInFile<SplitTreeComponent>(4, 140, {1, {2, 3}});
    EXPECT_EQ(emptied.ChildIds, std::vector<int32_t>{});
    EXPECT_EQ(emptied.RemoveIds, std::nullopt);
    EXPECT_EQ(ReadInFile<SplitTreeComponent>(5, 140, {1, {2, 3}}).ChildIds, (std::vector{2, 3}));
}

TEST(LegacyRecords, AFreshVehicleSeatHoldsTheUsualTuningThatAReadDoesNotKeep) {
    // The new seat's values survive because writing puts them into the bytes, not because the read
    // falls back on them.
    const auto fresh = Decode<VehicleSeatComponent>(Encode(VehicleSeatComponent{}));
    EXPECT_EQ(fresh.PowerMode, PowerModeType::Speed);
    EXPECT_EQ(fresh.Speed, 10);
    EXPECT_EQ(fresh.MaxTorque, 2500);
    EXPECT_EQ(fresh.MaxSteerAngle, 60);
    EXPECT_TRUE(fresh.EnableReset);
    EXPECT_EQ(fresh.ReverseSpeedLimit, 20);
    EXPECT_EQ(fresh.SteerRecoverSensitivity, 0.1f);

    // The array ends after two elements. Members beyond its end become zero or false, so Speed is
    // 0 here and not the 10 of a new seat.
    const auto read = ReadInFile<VehicleSeatComponent>(3, 15, {2, 0.5f});
    EXPECT_EQ(read.ThrottleSensitivity, 0.5f);
    EXPECT_EQ(read.Speed, 0);
    EXPECT_FALSE(read.EnableReset);
}

TEST(LegacyRecords, ATemplateListsTheRecordsOfItsMapBeforeThoseOfItsList) {
    // The file is three values one after another: the pair of version and text, a nil, and the
    // list of templates. The second template holds a map with the keys z and a, the strings C and
    // N, and a list of a nil and a record.
    const auto file =
        DecodeTemplates(FromHex("92 06 a1 74 c0 92 c0 94 82 a1 7a 92 01 91 01 a1 61 92 01 91 02"
                                "a1 43 a1 4e 92 c0 92 01 91 03"));
    EXPECT_EQ(file.Version, 6);
    // A nil template keeps its place as a null pointer, so the indices of those after it do not
    // shift.
    EXPECT_EQ(file.EntityTemplates.at(0), nullptr);
    std::vector<int> guids;
    // Map entries come in stored order, z with 1 before a with 2, so sorting the keys would break
    // this. The nil in the list is passed over and the list's record, 3, comes last.
    for (const auto* record : file.EntityTemplates.at(1)->RecordsOf<GuidComponent>()) guids.push_back(record->Guid);
    EXPECT_THAT(guids, ElementsAre(1, 2, 3));
    EXPECT_EQ(file.EntityTemplates[1]->ToString(), "Name : N, Context : C, ");

    EXPECT_TRUE(DecodeTemplates(FromHex("c0")).EntityTemplates.empty());
    // A nil file yields no templates and leaves the version at the 6 of the file decoded before
    // it.
    EXPECT_EQ(EntitySerializer::VersionOfLoadingEntites(), 6);
}

TEST(LegacyParticleEffect, NestedGroupsAreFlattenedByReading) {
    // An effect is written as an array of 101 elements (hex 65), even when nothing in it has been
    // set.
    ParticleEffectComponentSerializer effect;
    EXPECT_THAT(Hex(Encode(effect)), StartsWith("dc 00 65 ca 00 00 00 00 c2 c2 93 00"));

    // Some of the values set here are meant to be lost: Expand, Drag and EnableGPUInstancing come
    // back false or zero. The others sit in nested groups, apart from ShapeRadius.
    effect.Emission.emplace().Enable = true;
    effect.Emission->Bursts.burstsItem.MinCount = -1;
    effect.EmissionModule.Expand = true;
    effect.LimitVelocityOverLifetime.emplace().Dampen = 0.5f;
    effect.Drag.OneValue = 4;
    effect.Renderer.emplace().EnableGPUInstancing = true;
    effect.SizeMode.emplace().fourValue.OneValue = 2;
    effect.ShapeRadius = 3;

    const auto read = Decode<ParticleEffectComponentSerializer>(Encode(effect));
    // The read moves each group's value into a flat member: Emission.Enable to
    // EmissionModule.Enable, the burst's MinCount to BurstMinCount, and fourValue of SizeMode to
    // SingleStartSize.
    EXPECT_TRUE(read.EmissionModule.Enable);
    EXPECT_FALSE(read.EmissionModule.Expand);
    EXPECT_EQ(read.BurstMinCount, -1);
    EXPECT_EQ(read.Dampen, 0.5f);
    EXPECT_EQ(read.Drag.OneValue, 0);
    EXPECT_FALSE(read.EnableGPUInstancing);
    EXPECT_EQ(read.SingleStartSize.OneValue, 2);
    // ShapeRadius was set directly, with no group, and flattening must not overwrite it with zero.
    EXPECT_EQ(read.ShapeRadius, 3);
    // After reading, the values live in flat members, so writing the result again leaves nil at
    // these positions. Positions 6 and 7 are ones that a read passes over, and 78 is a string that
    // was never set.
    EXPECT_THAT(NilPositions(Encode(read)).first, ElementsAre(6, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 78));

    // The older kinds know it, without a key or a lookup number of its own, and read it as a whole.
    const RecordKind* kind = FindKind(typeid(ParticleEffectComponentSerializer));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->unionKey, kNoUnionKey);
    EXPECT_FALSE(kind->numbered);
    const RecordPtr made = kind->make();
    // These bytes are the bare record array with no envelope, and kind->read expects just that:
    // the caller has already made the record and chosen its kind.
    const Bytes bytes = Encode(effect);
    msgpack::Reader reader(bytes);
    kind->read(reader, *made);
    EXPECT_EQ(made->As<ParticleEffectComponentSerializer>()->BurstMinCount, -1);
}

TEST(LegacyParticleEffect, NestedGroupsCompareCurvesByIdentityAndVectorsWithinTheEngineTolerance) {
    const auto curve = std::make_shared<Curve>();
    ParticleShapeModule shape;
    shape.Scale = {1, 1, 1};
    ParticleShapeModule near = shape;
    // One millionth stays within the tolerance. The next step adds to it, making x about 1.001001,
    // which is outside.
    near.Scale.x += 1e-6f;
    EXPECT_TRUE(shape == near);
    near.Scale.x += 1e-3f;
    EXPECT_TRUE(shape != near);

    ParticleEmissionModule emission;
    // Copying the module copies the shared pointer, so both refer to one curve and compare equal.
    emission.Bursts.burstsItem.Count.OneCurve = curve;
    ParticleEmissionModule same = emission;
    EXPECT_TRUE(emission == same);
    same.Bursts.burstsItem.Count.OneCurve = std::make_shared<Curve>(*curve);
    EXPECT_TRUE(emission != same) << "a copy of the curve is another curve";
    // Starts again from an equal copy, so that MaxCount is the sole difference being tested.
    same = emission;
    same.Bursts.burstsItem.MaxCount = 1;
    EXPECT_TRUE(emission != same);

    // Per-axis multipliers differ only where both lists are there, not empty and of one length.
    ParticleLimitVelocityOverLifetimeModule limit;
    // A missing list equals {1, 2, 3} and by the same rule would equal {1, 2, 4}, though those two
    // differ. This comparison is therefore not transitive and cannot serve for grouping or as a
    // key.
    limit.LimitMode.fourVector3.CurveMultipliers = std::vector<float>{1, 2, 3};
    for (const auto& [other, equal] :
         std::vector<std::pair<OptionalList<float>, bool>>{{std::nullopt, true},
                                                           {std::vector<float>{}, true},
                                                           {std::vector<float>{1, 2}, true},
                                                           {std::vector<float>{1, 2, 3}, true},
                                                           {std::vector<float>{1, 2, 4}, false}}) {
        ParticleLimitVelocityOverLifetimeModule changed = limit;
        changed.LimitMode.fourVector3.CurveMultipliers = other;
        // The message shows the length of the other list, or -1 where there is none.
        EXPECT_EQ(limit == changed, equal) << (other ? static_cast<int>(other->size()) : -1);
    }
    ParticleRendererModule renderer;
    ParticleRendererModule lit = renderer;
    lit.EnableGPUInstancing = true;
    EXPECT_TRUE(renderer != lit);

    // The record of an effect that held nothing is its one flag.
    EXPECT_EQ(Hex(Encode(ParticleEffectComponent{.EmptyProperty = true})), "91 c3");
    EXPECT_TRUE(Decode<ParticleEffectComponent>(FromHex("91 c3")).EmptyProperty);
}

/// Positions 20 to 100 of an effect, each as nil (n), false (b), 0, an empty array (a) or a string (x).
std::vector<Packed> EffectTail() {
    // The letter at offset i describes position 20 + i, and the 81 letters end at position 100.
    // The x, at offset 58, is the string at position 78.
    std::vector<Packed> tail;
    for (const char kind :
         std::string_view("nnnnnnnnnbnnaaaa0a00000a000000000aaa0a0aa00aaaa0aaa0aaa0a0xaa000a00000b000aa0aa00")) {
        // Any letter not named here falls through to an empty array, so a mistyped one passes
        // unnoticed until a read meets the wrong type.
        tail.push_back(kind == 'n'   ? Packed(nullptr)
                       : kind == 'b' ? Packed(false)
                       : kind == '0' ? Packed(0)
                       : kind == 'x' ? Packed("x")
                                     : Packed::Array({}));
    }
    return tail;
}

TEST(LegacyParticleEffect, ShortAndLongArraysReadByPosition) {
    // Twenty elements, positions 0 to 19. The string at 6 and the pair at 7 lie where no member is
    // read, so they have to be skipped whole for the 0.5 at position 8 to reach FlipRotation.
    std::vector<Packed> fields = {2.5f, true, false, {}, {}, {0, 4.0f}, "skipped", {1, 2}, 0.5f, {},
                                  {},   1,    1.0f,  0,  2,  true,      1,         300,    true, 3};
    const auto brief = Decode<ParticleEffectComponentSerializer>(Packed::Array(fields).bytes);
    EXPECT_EQ(brief.Duration, 2.5f);
    EXPECT_TRUE(brief.Looping);
    // A curve value is an array itself, and a short one is accepted: the 4 is the second element
    // of {0, 4.0f}.
    EXPECT_EQ(brief.StartSpeed.OneValue, 4);
    EXPECT_EQ(brief.FlipRotation, 0.5f);
    EXPECT_EQ(brief.MaxParticles, 300);
    EXPECT_EQ(static_cast<int>(brief.StopAction), 3);
    // The array ends before the groups, so Emission stays absent and the flat members that it
    // would have filled remain zero.
    EXPECT_FALSE(brief.Emission);
    EXPECT_EQ(brief.RateOverTime.OneValue, 0);

    const std::vector<Packed> tail = EffectTail();
    fields.insert(fields.end(), tail.begin(), tail.end());
    ASSERT_EQ(fields.size(), 101u);
    // From here fields covers the whole effect, so an index is a position: 45 is ShapeRadius, 92
    // is SpeedScale and 100, the last, is MeshMode. Each replaces a 0 of the tail, so a read
    // shifted by one would show.
    fields[45] = 3.0f;
    fields[92] = 1.5f;
    fields[100] = 2;
    // Two elements past the 101 known ones, the first of them nested, stand for members that this
    // reader does not know; both must be skipped without disturbing the rest.
    fields.push_back({{1, 2}, "surplus"});
    fields.push_back(7);
    const auto full = Decode<ParticleEffectComponentSerializer>(Packed::Array(fields).bytes);
    EXPECT_EQ(full.ShapeRadius, 3);
    EXPECT_EQ(full.SpeedScale, 1.5f);
    EXPECT_EQ(static_cast<int>(full.MeshMode), 2);
    EXPECT_EQ(full.MaxParticles, 300);

    // Position 3 holds a plain struct, for which an empty array would do but a nil does not.
    EXPECT_EQ(DecodeErrorOf([] { Decode<ParticleEffectComponentSerializer>(FromHex("94 00 c2 c2 c0")); }),
              "typecode is null, struct not supported");
}

/// A new record of the kind with this name; the test fails on a name that no kind has.
RecordPtr MakeKind(std::string_view name) {
    for (const RecordKind& kind : RecordKinds()) {
        if (kind.name == name) return kind.make();
    }
    // The failure is recorded but the test runs on with a null record. The key lookup answers -1
    // for null, so a wrong kind name cannot crash the loop, and this message is what reveals it in
    // rows that expect -1.
    ADD_FAILURE() << "no record kind " << name;
    return nullptr;
}

// The keys under which the entity classes take the members of older records over, and scripts address them. A file's
// record converts into the wrong property, silently, once a key moves.
TEST(LegacyRecordTables, TheKeysThatTheEntityClassesConvertByHoldTheirNumbers) {
    // One expected lookup: the kind to create, the member name to ask for, and its key, or -1
    // where the kind has no such name.
    struct Row {
        std::string_view kind;
        std::string_view name;
        int key;
    };
    // Names are matched letter by letter, so odd spellings and even a trailing space are part of
    // the lookup. Tidying one up here would ask for a different name.
    constexpr Row rows[] = {
        {"InnerScriptComponent", "ScriptType", 0},
        {"GameSettingComponent", "minNum", 0},
        {"GameSettingComponent", "FalenPartsDestroyHeight", 2},
        {"GameSettingComponent", "IsInternetShow", 6},
        {"IntegralPlateComponent", "isTeamShow", 1},
        {"InnerProcessComponent", "UseUIDefaultTemplate", 0},
        {"InnerProcessComponent", "FirstPersonTemplate", 10},
        {"ConstantForceComponent", "ApplyOnTheSurfaceOfRigidbody", 1},
        {"ConstantForceComponent", "RelativeForce", 6},
        {"ConstantTorqueComponent", "IsTorque", 0},
        {"ConstantTorqueComponent", "UpperAngle", 6},
        {"ExplosionForceComponent", "DestoryTerrain", 6},
        {"ExplosionForceComponent", "PlayerId", 7},
        {"ApplyExplosionForceFieldComponent", "Mode", 4},
        {"ApplyExplosionForceFieldComponent", "PlayerId", 5},
        {"MovePointComponent", "MoveToPart", 0},
        {"MovePointComponent", "MoveDistance", 6},
        {"SeatComponent", "Guid", 2},
        {"WheelColliderComponent", "Mass", 0},
        {"WheelColliderComponent", "SidewayStiffness", 18},
        {"WheelColliderComponent", "isAuto", 19},
        {"ToolComponent", "GoodsID_ToolIconID", 4},
        {"ToolComponent", "CurOwner", 6},
        {"TeamChildComponent", "StartSpawnRelation", 4},
        {"StarterPlayerComponent", "MouseLockSwitch", 1},
        {"BackpackInitComponent", "BackpackCellCount", 0},
        {"HipComponent", "TailPoint", 1},
        {"RightArmComponent", "RightShoulderPoint", 1},
        {"RightShoulderComponent", "RightShoulderPoint", 1},
        {"LeftShoulderComponent", "LeftShoulderPoint", 0},
        {"SphereColliderComponent", "Radius", 4},
        {"CapsuleColliderComponent", "Direction", 6},
        // A name of another kind, or none, has no key.
        {"SeatComponent", "isAuto", -1},
        {"GameSettingComponent", "Gravity ", -1},
    };
    for (const Row& row : rows) {
        const RecordPtr record = MakeKind(row.kind);
        EXPECT_EQ(ComponentPropertyGetKeyByName::GetPropertyKeyByName(record.get(), row.name), row.key)
            << row.kind << "." << row.name;
    }
    EXPECT_FALSE(ComponentPropertyGetKeyByName::HasKey(typeid(LineRendererComponent)));
    EXPECT_TRUE(ComponentPropertyGetKeyByName::HasKey(typeid(WheelColliderComponent)));
}

TEST(LegacyRecordTables, NamesAndKeysFollowTheFieldListsButForTheirExceptions) {
    using ComponentPropertyGetKeyByName::GetPropertyKeyByName;
    using GeneratePropertySerializeCode::Serialize;
    const AudioSourceComponent audio;
    const TextAudioComponent speech;
    const ParticleEffectComponentSerializer effect;
    const HumanoidComponent humanoid;
    UiButtonComponent button;
    button.ColorMultiplier = 1.5f;

    EXPECT_EQ(GetPropertyKeyByName(&audio, "Status"), 16);
    EXPECT_EQ(GetPropertyKeyByName(&audio, "status"), -1);
    EXPECT_EQ(GetPropertyKeyByName(&audio, ""), -1);
    // Keys belong to a kind, not to a name: Status is 16 for an audio source but unknown for a
    // text audio.
    EXPECT_EQ(GetPropertyKeyByName(&speech, "Status"), -1);
    // Duration is stored at position 0 of an effect, yet has no key, because HasKey is false for
    // the whole kind.
    EXPECT_EQ(GetPropertyKeyByName(&effect, "Duration"), -1);
    EXPECT_FALSE(ComponentPropertyGetKeyByName::HasKey(typeid(effect)));
    EXPECT_EQ(GetPropertyKeyByName(nullptr, "Status"), -1);
    EXPECT_EQ(GetPropertyKeyByName(&button, "Navigation"), 24);
    EXPECT_EQ(GetPropertyKeyByName(&humanoid, "StableMode"), -1);
    EXPECT_EQ(GetPropertyKeyByName(&humanoid, "IsLoading"), 18);

    // Serialize gives one member's encoded value with no envelope or array around it; 3f c0 00 00
    // is the float 1.5 set above.
    EXPECT_EQ(Hex(Serialize(&button, 0)), "ca 3f c0 00 00");
    EXPECT_EQ(Hex(Serialize(&button, 17)), "c0");
    // No bytes at all means no such key, unlike the c0 of an empty member: -1 is below the range,
    // 18 is a gap, and 30 is one past the end of the button's 30 elements.
    for (int key : {-1, 18, 30}) EXPECT_TRUE(Serialize(&button, key).empty()) << key;
    EXPECT_EQ(Hex(Serialize(&humanoid, 18)), "c2");
    // A record made afresh holds the settings of a new avatar, not zeros: it walks, jumps and climbs.
    EXPECT_EQ(Hex(Serialize(&humanoid, 8)), "ca 40 80 00 00");
    // As big-endian floats, 40 80 00 00 is 4, 41 40 00 00 is 12 and 3e cc cc cd is 0.4.
    EXPECT_EQ(Hex(Serialize(&humanoid, 9)), "ca 41 40 00 00");
    EXPECT_EQ(Hex(Serialize(&humanoid, 17)), "ca 3e cc cc cd");
    EXPECT_TRUE(Serialize(&humanoid, 31).empty());
    EXPECT_TRUE(Serialize(&effect, 0).empty());
}

TEST(LegacyRecordTables, TheCopierMovesOnlyWhatIsNotStoredOrNotSynchronised) {
    using ComponentPropertyOperate::CopyComponentValue;
    SplitTreeComponent source, destination;
    source.GoTreeId = 1;
    source.IsHook = true;
    source.InitVector3 = Vector3::One();
    // Gives the destination an id of its own, so that copying it by mistake would show as a 1.
    destination.GoTreeId = 2;

    CopyComponentValue(&source, &destination);
    EXPECT_EQ(destination.GoTreeId, 2);
    EXPECT_TRUE(destination.IsHook);
    EXPECT_EQ(destination.InitVector3, Vector3::One());
    EXPECT_EQ(destination.playerGuids, source.playerGuids);

    InfoComponent info;
    // The destination has to be of the source's kind; a null one is refused just as another kind
    // is.
    EXPECT_THROW(CopyComponentValue(&source, &info), std::invalid_argument);
    EXPECT_THROW(CopyComponentValue(&source, nullptr), std::invalid_argument);
    // With an InfoComponent as the source a null destination is accepted, so callers cannot count
    // on null being reported for every kind.
    EXPECT_NO_THROW(CopyComponentValue(&info, nullptr));
}

}  // namespace
}  // namespace qv::legacy
