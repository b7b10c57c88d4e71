#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "core/object_model/values/color3_value.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_records.h"
#include "core/scene_format/legacy/entity_template.h"
#include "core/scene_format/legacy/player_records.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "fixtures/legacy/legacy_file.h"
#include "fixtures/world/world_test.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using test::LegacyEntity;
using test::LegacyFile;
using test::LegacyRecord;
using test::Packed;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kInfo = 0, kNegate = 21, kMeshData = 22, kTree = 24, kHealth = 36, kParticle = 82, kColor = 166,
              kTags = 181;

/// Stands in for the class of the same index, and fails on a health record.
struct MeshDataStandIn : QVEntity {
    static void Describe(ClassSchema& s) { s.Class("UnionMeshDataManager", QVUnionMeshDataManagerIndex); }
    bool IComponentToQVComponent(const legacy::Record& record) override {
        if (record.As<legacy::HealthComponent>()) throw DecodeError("refused");
        return QVEntity::IComponentToQVComponent(record);
    }
};

Packed Colour(const char* name, int guid, int parent, std::vector<Packed> records = {}) {
    return LegacyEntity("Color3Value", name, guid, parent, std::move(records));
}

Packed Bare(const std::vector<Packed>& records) {
    return {nullptr, nullptr, nullptr, Packed::Array(records)};
}

/// A parent and two children, around records that are unknown, unconverted or longer than their field list.
Bytes SmallScene() {
    const Packed overlong = Packed::Array(std::vector<Packed>(53, nullptr));
    return LegacyFile(7, {Colour("Top", 10, 0, {LegacyRecord(kColor, {{0.5f, 1, 0}, "surplus"})}), nullptr,
                          Colour("First", 11, 10, {{3, overlong}, LegacyRecord(kTags, {{"red", "round"}})}),
                          Colour("Second", 12, 10, {LegacyRecord(kParticle, {{0, {2, 2}}, true})})});
}

class LegacyLoader : public test::WorldTest {
protected:
    LegacyLoader() {
        RegisterEntityClass<MeshDataStandIn>();
        LogService::EnableLog = true;
    }

    void TearDown() override {
        LogService::EnableLog = false;
        tasks.StopAll();
        WorldTest::TearDown();
    }

    static EntityList Load(ByteView file, bool resetGuids = false) {
        return EntitySerializer::BytesToEntityArray(SERVER_OWNER, file, resetGuids, true);
    }

    static size_t Registered() { return QVEntityManager::GetAllQVEntity(SERVER_OWNER).size(); }

    LoadCallback Keep() {
        return [this](const std::optional<EntityList>& entities) { results.push_back(entities); };
    }

    void StartFile(const std::optional<Bytes>& content) {
        const auto path = dataFolder / (content ? "map" : "missing");
        ASSERT_TRUE(!content || WriteFileAtomically(path, *content));
        tasks.Start(EntitySerializer::BytesToEntityArray(
            SERVER_OWNER, path, false, [this](float fraction) { progress.push_back(fraction); }, Keep(), true));
    }

    test::ConsoleCapture log;
    TaskScope tasks;
    std::vector<float> progress;
    std::vector<std::optional<EntityList>> results;
};

TEST_F(LegacyLoader, ASceneKeepsItsGuidsTreeAndValues) {
    const EntityList entities = Load(SmallScene());
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(QVEntityManager::GetQVEntityByGuid(10, SERVER_OWNER), entities[0]);
    EXPECT_EQ(entities[0]->Name(), "Top");
    EXPECT_EQ(entities[0]->As<QVColor3Value>()->Color3Value.Value(), Vector3(0.5f, 1, 0));
    EXPECT_THAT(entities[0]->GetChildren(), ElementsAre(entities[1], entities[2]));
    EXPECT_TRUE(entities[1]->HasTag("round"));
}

TEST_F(LegacyLoader, CopiesWithFreshGuidsLinkWithinThemselves) {
    const Bytes childFirst = LegacyFile(8, {Colour("Child", 11, 10), Colour("Top", 10, 99)});
    const EntityList first = Load(childFirst, true);

    tasks.Start(EntitySerializer::AsyncBytesToEntityArray(SERVER_OWNER, childFirst, true, Keep()));
    EXPECT_EQ(Registered(), 2u);
    test::StepFrames(2);
    ASSERT_EQ(results.size(), 1u);

    EXPECT_EQ(Registered(), 4u);
    for (const EntityList& copy : {first, results[0].value()}) {
        EXPECT_THAT(copy.at(1)->GetChildren(), ElementsAre(copy[0]));
        EXPECT_EQ(copy[1]->GetParent(), nullptr);
    }
}

TEST_F(LegacyLoader, TheClassAndGuidComeFromWhateverTheTemplateHolds) {
    const EntityList entities = Load(LegacyFile(
        0,
        {
            LegacyEntity("Point", "", 1, 0),
            LegacyEntity("SplitParent", "", 2, 0),
            LegacyEntity("NoSuchClass", "", 3, 0),
            LegacyEntity("NegateOperation", "", 4, 0,
                         {LegacyRecord(kNegate, {true, "", "Part"}), LegacyRecord(kNegate, {true, "", "Color3Value"})}),
            Bare({LegacyRecord(kInfo, {"Meshes", nullptr}), LegacyRecord(kMeshData, {}), LegacyRecord(kTree, {1234})}),
            Bare({LegacyRecord(kTree, {}), LegacyRecord(kColor, {})}),
        }));
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_TRUE(entities[0]->As<QVColor3Value>());
    EXPECT_TRUE(entities[1]->As<MeshDataStandIn>());
    EXPECT_EQ(entities[1]->GetGuid(), 1234);
    EXPECT_THAT(log.Text(), HasSubstr("ClassName cannot be find!!"));
    EXPECT_THAT(log.Text(), HasSubstr("GoTreeComponent\tColor3ValueComponent\t"));
}

TEST_F(LegacyLoader, ATemplateHoldsAKindOnlyByItsExactRecordsAndAMissingRecordAddsNothing) {
    legacy::EntityTemplate stored;
    stored.Components.TryAdd("guid", std::make_unique<legacy::GuidComponent>());
    stored.ComponentList.push_back(nullptr);
    EXPECT_TRUE(EntitySerializer::isCurType(stored, typeid(legacy::GuidComponent)));
    EXPECT_FALSE(EntitySerializer::isCurType(stored, typeid(legacy::Record)));
    EXPECT_FALSE(EntitySerializer::isCurType(stored, typeid(legacy::StarterPlayerComponent)));

    auto& entity = MakeEntity<QVColor3Value>(SERVER_OWNER);
    EntitySerializer::AddOneComponent(&entity, nullptr);
    EntitySerializer::AddOneComponent(nullptr, stored.Records().front());
    legacy::GuidComponent guid;
    guid.Guid = 77;
    EntitySerializer::AddOneComponent(&entity, &guid);
    EXPECT_EQ(entity.GetGuid(), 77);
}

TEST_F(LegacyLoader, AMapFileIsSpreadOverFramesAndSurvivesDestructionMeanwhile) {
    std::vector<Packed> templates;
    for (int guid = 1; guid <= 250; ++guid) templates.push_back(Colour("", guid, 0));
    StartFile(LegacyFile(8, templates));
    EXPECT_EQ(Registered(), 0u);

    test::StepFrames(2);
    EXPECT_EQ(Registered(), 6u);
    QVEntityManager::GetQVEntityByGuid(1, SERVER_OWNER)->Destroy();
    test::StepFrames(82);

    ASSERT_EQ(progress.size(), 84u);
    EXPECT_EQ(progress[0], 3.0f / 250);
    EXPECT_EQ(progress[82], 249.0f / 250);
    EXPECT_EQ(progress[83], 1);
    EXPECT_EQ(results.at(0).value().size(), 249u);
}

TEST_F(LegacyLoader, ASmallMapIsMadeOneTemplateAFrameAndAnEmptyOneAtOnce) {
    std::vector<Packed> templates;
    for (int guid = 1; guid <= 50; ++guid) templates.push_back(Colour("", guid, 0));
    StartFile(LegacyFile(8, templates));
    test::StepFrames(52);
    ASSERT_EQ(progress.size(), 51u);
    EXPECT_EQ(progress[0], 1.0f / 50);
    EXPECT_EQ(progress[49], 1);
    EXPECT_EQ(progress[50], 1);
    EXPECT_EQ(results.at(0).value().size(), 50u);

    progress.clear();
    StartFile(LegacyFile(8, {}));
    test::StepFrames(2);
    EXPECT_THAT(progress, ElementsAre(1));
    EXPECT_EQ(results.at(1).value().size(), 0u);
}

TEST_F(LegacyLoader, AFailedLoadIsReportedAndLeavesNothingBehind) {
    const Bytes failsMidway =
        LegacyFile(8, {Colour("", 1, 0), LegacyEntity("UnionMeshDataManager", "", 2, 1, {LegacyRecord(kHealth, {})})});
    EXPECT_THROW(Load(failsMidway), DecodeError);

    StartFile(failsMidway);
    StartFile(std::nullopt);
    tasks.Start(EntitySerializer::AsyncBytesToEntityArray(SERVER_OWNER, Bytes{0x92}, true, Keep()));
    test::StepFrames(3);

    EXPECT_THAT(results, ElementsAre(std::nullopt, std::nullopt, std::nullopt));
    EXPECT_THAT(log.Text(), HasSubstr("map: refused"));
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(LegacyLoader, DamagedFilesLoadOrFailCleanly) {
    const Bytes stored = SmallScene();
    for (const Bytes& file : {stored, msgpack::UnwrapLz4(stored)}) {
        for (size_t at = 0; at < file.size(); ++at) {
            EXPECT_THROW(Load(ByteView(file).first(at)), DecodeError) << at;
            for (const uint8_t code : {0x00, 0x0a, 0x92, 0xc0, 0xdd}) {
                Bytes damaged = file;
                damaged[at] = code;
                try {
                    Load(damaged, at % 2 == 0);
                } catch (const DecodeError&) {
                    EXPECT_EQ(Registered(), 0u) << at;
                }
                QVEntityManager::ClearAllQVEntity();
            }
        }
    }
}

}  // namespace
}  // namespace qv
