#include <fmt/format.h>
#include <gmock/gmock.h>

#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/device_rows.h"
#include "core/runtime/tables/editor_rows.h"
#include "core/runtime/tables/environment_rows.h"
#include "core/runtime/tables/object_rows.h"
#include "core/runtime/tables/store_rows.h"
#include "core/runtime/tables/table_define.h"
#include "core/runtime/tables/text_rows.h"
#include "engine/io/files.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv::config {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Tables = test::RuntimeTest;

/// Blanks stand for tabs.
template <class Row>
Row Parse(std::string_view line) {
    // Since each blank becomes a tab, two blanks in a row make an empty cell, and a cell can hold
    // no blank of its own.
    Row row;
    row.Deserialize(ReplaceAll(line, " ", "\t"));
    return row;
}

TEST_F(Tables, TheFirstRowOfAnIdWinsAndABlankLineEndsTheTable) {
    // The three kinds of line ending are mixed on purpose. Row 5 keeps 10 and its repeat with 30
    // is dropped, the extra cell of row 2 is ignored, and row 7 lies behind the blank line.
    WriteTable("RecordingVolume", "5\t10\r\n2\t20\textra\r5\t30\n\n7\t40\n");
    EXPECT_EQ(ConfigMgr::GetList<RecordingVolume>().size(), 2u);
    EXPECT_EQ(ConfigMgr::GetByEntry<RecordingVolume>(5)->Volume, 10);
    EXPECT_EQ(ConfigMgr::GetByEntry<RecordingVolume>(2)->Volume, 20);
    EXPECT_EQ(ConfigMgr::GetByEntry<RecordingVolume>(7), nullptr);
}

TEST_F(Tables, ATextInMemoryGivesEveryRowUpToItsFirstBlankLine) {
    const auto rows =
        ConfigMgr::LoadDataArrayFromMemery<RecordingVolume>("id\tvolume\nint\tint\n5\t10\r\n5\t30\n\n7\t40");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Volume, 30);
    EXPECT_THROW(ConfigMgr::LoadDataArrayFromMemery<RecordingVolume>("h\nh\n1\tten"), DecodeError);
    EXPECT_EQ(ConfigMgr::LoadText("NoSuchTable"), std::nullopt);
}

TEST_F(Tables, AMissingTableIsLookedForAgainButALoadedOneIsKept) {
    // Written under a name that KeyEditor does not read, so the first request finds nothing.
    WriteTable("Key", "1\t0\t0\t0\t65\tcopy\t1\t1");
    EXPECT_THAT(ConfigMgr::GetList<KeyEditor>(), IsEmpty());
    std::filesystem::rename(dataFolder / "tables/Key.tsv", dataFolder / "tables/KeyEditor.tsv");
    // The earlier empty answer was not kept, or the renamed file would go unnoticed.
    EXPECT_EQ(ConfigMgr::GetList<KeyEditor>().size(), 1u);
    std::filesystem::remove(dataFolder / "tables/KeyEditor.tsv");
    // The file is gone by now, so the row can only come from what was loaded before.
    EXPECT_EQ(ConfigMgr::GetByEntry<KeyEditor>(1)->KeyCode, 65);
}

TEST_F(Tables, AMalformedLineFailsEveryRequestAndSaysWhere) {
    WriteTable("RecordingVolume", "1\t10\n\t20\n3\t30");
    // Asked twice because the first failure must not leave an empty or partial table that the
    // second request would accept.
    for (int request = 0; request < 2; ++request) {
        EXPECT_THAT([] { ConfigMgr::GetList<RecordingVolume>(); },
                    testing::ThrowsMessage<DecodeError>(HasSubstr("RecordingVolume, line 4")));
    }
    // The raw lines are not converted, so nothing is thrown; they end before the line whose first
    // cell is empty.
    EXPECT_THAT(CoreFunction::GetTabLines("RecordingVolume"), ElementsAre("1\t10"));

    WriteTable("ORConfig", "80\tWorkSpace");
    EXPECT_EQ(ORConfigHelper::GetDataByEntityIndex(80)->ObjectName, "WorkSpace");
}

TEST_F(Tables, ScriptsCannotReadOutsideTheFolder) {
    // The file is written first, so that the failure comes from the name and not from a missing
    // file.
    WriteTable("../private", "secret");
    EXPECT_THROW(CoreFunction::GetTabLines("../private"), std::runtime_error);
}

TEST(Rows, CellsAreConvertedAsTheirColumnsSay) {
    const auto property = Parse<PropertyInfoConfig>("1 c Size 2 n -1 0 3 TRUE true t  0.5 -1 9 r s unread 3||7 ");
    EXPECT_FALSE(property.IfStick);
    EXPECT_TRUE(property.Changed);
    EXPECT_FALSE(property.Open);
    EXPECT_EQ(property.MaxProperty, std::numeric_limits<float>::max());
    EXPECT_EQ(property.MinProperty, 0.5f);
    EXPECT_THAT(property.IgnoreProperty, IsEmpty());
    EXPECT_THAT(property.LanguageID, ElementsAre(3, 7));

    const auto material = Parse<MaterialPhysicInfoConfig>("1 c 2 r s 0 0 FF8000 0 0 7.5 0 0 true 9 Wood  1 4");
    // Two hexadecimal digits for each channel: 80 is 128, divided by 255.
    EXPECT_EQ(material.Color, Vector3(1, 128 / 255.0f, 0));
    EXPECT_EQ(material.Density, 7.5f);
    EXPECT_EQ(material.FrictionWeight, 1);
    // The tiling cell between Wood and 1 is empty, which means a tiling of one in both directions.
    EXPECT_EQ(material.MaterialTiling, Vector2::One());
    EXPECT_EQ(material.IndexInAtlas, 4);

    // Each cell holds its own column number counted from 0, so a field's value tells which column
    // it was read from.
    const auto item = Parse<shop3InfoConfig>("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26");
    EXPECT_EQ(std::tie(item.scendMenu, item.URL, item.resourceID), std::tuple(2, "15", 25));

    EXPECT_EQ(Parse<TeamEditPlayerColors>("1 255,0,0,255 0,0,0,0 red").PlayerColor, Color::Red());
    EXPECT_THAT(Parse<BodyPartAddMotor6DAndAttachmentConfig>("1 2 3 4 5 6,7").AttachmentName, ElementsAre(6, 7));
    const auto post = Parse<PostProcessConfig>("1 1 0 2");
    // Only 1 switches an effect on: 0 and 2 both read as off, while a word is an error.
    EXPECT_EQ(std::tie(post.Fog, post.Antialiasing, post.AmbientOcclusion), std::tuple(true, false, false));
    EXPECT_THROW(Parse<PostProcessConfig>("1 yes"), DecodeError);
    // The flag is compared with its case; TRUE would show the service, true does not.
    EXPECT_FALSE(Parse<ServerObjectRelationConfig>("1 0 -1 0 true t").SeverDisplay);
    EXPECT_THROW(Parse<Restypetag>("1 2 c 3 4,,5"), DecodeError);
    EXPECT_THROW(Parse<GpusConfig>("1 gpu 256"), DecodeError);
}

TEST(Rows, ATilingIsTheFirstTwoNumbersBetweenAnySeparators) {
    // Leading, doubled and trailing bars must not count as empty numbers.
    for (const std::string_view tiling : {"2|3", "|2||3|", "||2|3||"}) {
        EXPECT_EQ(
            Parse<MaterialPhysicInfoConfig>(fmt::format("1 c 2 r s 0 0 FF8000 0 0 0 0 0 true 9 Wood {} 1 4", tiling))
                .MaterialTiling,
            Vector2(2, 3))
            << tiling;
    }
}

TEST_F(Tables, AMaterialRowKeepsNeitherTheSecondNameNorAWeightOfItsOwn) {
    const auto& configured = ConfigMgr::GetList<MaterialPhysicInfoConfig>();
    // Guards the loop below: if no configured row had a name, finding empty names would prove
    // nothing.
    ASSERT_TRUE(std::ranges::any_of(configured, [](const auto& row) { return !row.MaterialName.empty(); }));
    ASSERT_EQ(TableDefine::PhysicList().size(), configured.size());
    for (const PhysicTable& row : TableDefine::PhysicList()) {
        EXPECT_EQ(row.MaterialName, "") << row.ResourceName;
        EXPECT_EQ(row.FrictionWeight, 1) << row.ResourceName;
    }
}

TEST(Rows, OnlyTolerantTypesTakeShortLines) {
    EXPECT_THROW(Parse<ComponentInfoConfig>("1 2 n -1 4 x"), DecodeError);
    EXPECT_EQ(Parse<QualitySettingConfig>("4 pc low").Level, "low");
    // The unreadable number does not fail the line, and the cells before it are kept.
    EXPECT_EQ(Parse<TerrainMaterialInfoConfig>("7 Grass t bad").Name, "Grass");
    const auto terrain = Parse<TerrainMaterialInfoConfig>("7 Grass");
    EXPECT_EQ(std::tie(terrain.ID, terrain.Name, terrain.TextureName, terrain.Vertical),
              std::tuple(7, "Grass", "", 0.0f));

    const auto first = Parse<SaveOldAvatar>("Head 1 2 3 4 5");
    EXPECT_EQ(first.Position, Vector3(1, 2, 3));
    // Only 4 and 5 are left for three numbers, so the rotation stays zero as a whole instead of
    // becoming (4, 5, 0).
    EXPECT_EQ(first.Rotation, Vector3::Zero());
    // The line holds no id; rows are numbered as they are parsed, so only the difference between
    // two of them can be checked.
    EXPECT_EQ(Parse<SaveOldAvatar>("Hip").Id, first.Id + 1);
}

TEST(Rows, PropertyLimitsFallBackByScopeAndSortByOrder) {
    EXPECT_EQ(PropertyInfoConfig::GetValue(" 2.5", 1), 2.5f);
    // When the text is no number, the second argument decides: 1 gives the largest float, -1 the
    // lowest, 0 gives 0.
    EXPECT_EQ(PropertyInfoConfig::GetValue("", -1), std::numeric_limits<float>::lowest());
    EXPECT_EQ(PropertyInfoConfig::GetValue("max", 1), std::numeric_limits<float>::max());
    EXPECT_EQ(PropertyInfoConfig::GetValue("max", 0), 0);

    // The eighth cell is the order, 5 for B and 3 for A.
    std::vector rows{Parse<PropertyInfoConfig>("1 c B 0 n 0 0 5 0 0 t 0 0 -1 0 r s u -1 -1"),
                     Parse<PropertyInfoConfig>("2 c A 0 n 0 0 3 0 0 t 0 0 -1 0 r s u -1 -1")};
    std::ranges::sort(rows, PropertyInfoConfigComparer());
    EXPECT_EQ(rows.front().PropertyName, "A");
    EXPECT_EQ(PropertyInfoConfigComparer::Compare(rows[0], rows[0]), 0);
}

TEST(Rows, ServiceRowsOfEqualOrderAreLeftAsTheExchangeSortLeavesThem) {
    // Not as a stable sort would: the first row of order 4 is swapped behind its equal.
    const std::vector rows{
        Parse<ServerObjectRelationConfig>("1 0 -1 4 TRUE t"), Parse<ServerObjectRelationConfig>("2 0 -1 4 TRUE t"),
        Parse<ServerObjectRelationConfig>("3 0 -1 1 TRUE t"), Parse<ServerObjectRelationConfig>("4 0 -1 4 TRUE t")};
    std::vector<const ServerObjectRelationConfig*> sorted;
    for (const auto& row : rows) sorted.push_back(&row);
    // Position 0 is compared with each later one. Row 3, order 1, changes places with row 1,
    // giving 3, 2, 1, 4; the rest are equal and stay. A stable sort would give 3, 1, 2, 4.
    ServerObjectRelationConfigHandle::SortConfig(sorted);
    std::vector<int32_t> ids;
    for (const auto* row : sorted) ids.push_back(row->Id);
    EXPECT_THAT(ids, ElementsAre(3, 2, 1, 4));
}

template <class... Rows>
void ExpectEveryLineIsARow() {
    (
        [] {
            SCOPED_TRACE(Rows::kTable);
            // GetList drops a repeated id, so fewer rows than lines means that two lines share
            // one.
            EXPECT_EQ(ConfigMgr::GetList<Rows>().size(), CoreFunction::GetTabLines(Rows::kTable).size());
        }(),
        ...);
}

TEST(ShippedTables, EveryLineLoadsIntoItsRowWithAnIdOfItsOwn) {
    ExpectEveryLineIsARow<CommonConfig, ComponentInfoConfig, DeviceLevelConfig, GpusConfig, LanguageKinds,
                          LanguageSelect, Languages, MaterialPhysicInfoConfig, MaterialtypeInfoConfig, ORConfig,
                          ObjectRelationConfig, PropertyInfoConfig, QualitySettingConfig, RegionalServiceConfig,
                          ResolvingConfig, SkyboxMaterialConfig, TeamDefalutColorConfig, TerrainMaterialInfoConfig,
                          shop3InfoConfig>();
}

TEST_F(Tables, ServicesAreListedByOrderWithoutTheHiddenOnes) {
    // Row 2 is hidden by FALSE. Row 4 has the lowest order but 3 instead of -1 in its third cell,
    // and is not listed either. Orders 4 and 9 put row 3 before row 1.
    WriteTable("ServerObjectRelationConfig",
               "1\t0\t-1\t9\tTRUE\t\n2\t0\t-1\t1\tFALSE\t\n3\t0\t-1\t4\tTRUE\t\n4\t0\t3\t0\tTRUE\t");
    using namespace ServerObjectRelationConfigHandle;
    EXPECT_THAT(GetServers(), ElementsAre(GetConfigByID(3), GetConfigByID(1)));
    EXPECT_FALSE(IsServerShow(99));
}

}  // namespace
}  // namespace qv::config
