/*
 * Builds motion files in memory, loads them through a BPPReader and checks what comes out at each
 * stage. A MotionFile is written to bytes and expanded by the reader into per-bone lists; the
 * reader then writes an AnimationClip blob, which is parsed back as a ClipRecord or loaded by the
 * store as an anim::Clip. Most tests start from the same three-bone motion and change one thing in
 * it. Damaged input must fail the load and leave no records behind. The last two tests leave files
 * aside and check the rotation and matrix helpers directly.
 */
#include "characters/appearance/motion/motion_file_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "characters/appearance/motion/rotation_math.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "core/runtime/log_service.h"
#include "engine/animation/clip.h"
#include "motion_file_builder.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/clip_record.h"
#include "resources/store/asset_decoding.h"
#include "support/console_capture.h"

namespace qv {
namespace {

using test::Identity;
using test::MotionBone;
using test::MotionFile;
using test::Rotation;

/// A root, a hip bone that the biped id marks and a spine on it: the hip turns about x between frames 0 and 4.
MotionFile TurningHip() {
    // With frame ids on, a bone that lists none gets 0, 1, 2 and so on from the builder, so the
    // root and the spine sit at frame 0 alone.
    MotionFile file{.withIds = true};
    // Parents are indices into this list, and the tests address bones by the same indices: 0 is
    // the root, 1 the hip, 2 the spine. Reordering the bones changes what the tests look at.
    file.bones = {
        {.name = "MRoot", .rotations = {Identity()}, .positions = {{}}},
        {.name = "MHip",
         .parent = 0,
         .bipId = 0,
         .rotationIds = {0, 4},
         .rotations = {Identity(), Rotation(5000, 0, 0)},
         .positionIds = {0},
         .positions = {{0, 1, 0}}},
        {.name = "MSpine", .parent = 1, .rotations = {Identity()}, .positions = {{0, 0.5f, 0}}},
    };
    return file;
}

// Takes the reader's clip through a full write and read. The blob's type has to be read before the
// record, as both come from the same stream, and no bytes may remain after it. Since the function
// returns a value it can only use EXPECT; a record that cannot be read comes back empty, so
// callers that index the curves assert their count first.
ClipRecord Written(BPPReader& reader) {
    BinaryWriterEx writer = StartBlob(EAssetType::AnimationClip);
    reader.WriteBw(writer);
    const Bytes blob = writer.Take();
    BinaryReaderEx read(blob);
    EXPECT_EQ(ReadBlobType(read), EAssetType::AnimationClip);
    std::optional<ClipRecord> clip = ReadClipRecord(read);
    EXPECT_EQ(read.Remaining(), 0u);
    return clip.value_or(ClipRecord{});
}

TEST(MotionFileTest, FrameIdsExpandIntoAClipOfOneKeyPerFrame) {
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(TurningHip().Write()));
    // The highest frame id is 4 and frames count from 0, which makes five.
    EXPECT_EQ(reader.bpp_frame_cnt, 5);
    // The record stores x as 5000, which is 0.5, and leaves out w, which is rebuilt as sqrt(1 -
    // 0.25) = sqrt(0.75).
    const Quaternion turned = EM::QuatNorm({0.5f, 0, 0, std::sqrt(0.75f)});
    EXPECT_TRUE(Approximately(reader.GetLocalRot(4, 1), turned));
    // Frame 2 has no record of its own. It lies halfway between the recorded frames 0 and 4, hence
    // the factor 0.5.
    EXPECT_TRUE(Approximately(reader.GetLocalRot(2, 1), Quaternion::Lerp({}, turned, 0.5f)));

    const ClipRecord clip = Written(reader);
    EXPECT_EQ(clip.name, "tp.bpp");
    // Four rotation curves each for the hip and the spine; neither has more than one position.
    ASSERT_EQ(clip.curves.size(), 8u);
    // The hip's curves come first, at 0 to 3, then the spine's at 4 to 7. Paths start below the
    // root, so "MRoot" appears in none of them. The hip is keyed in each of the five frames, while
    // the spine, which has one rotation, gets a single key.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(clip.curves[c].path, "MHip");
        EXPECT_EQ(clip.curves[c].keys.size(), 5u) << clip.curves[c].property;
        EXPECT_EQ(clip.curves[4 + c].path, "MHip/MSpine");
        EXPECT_EQ(clip.curves[4 + c].keys.size(), 1u);
    }
    EXPECT_EQ(clip.curves[0].property, "m_LocalRotation.x");
    EXPECT_NEAR(clip.curves[0].keys.back().key.value, turned.x, 1e-6);
    // The two lengths differ on purpose. The last key stands at frame 4, so at 4/30 s, but the
    // record's length counts all five frames, 5/30 s. The loaded clip below reports the time of
    // its last key, 4/30 s.
    EXPECT_NEAR(clip.curves[3].keys.back().key.time, 4.0f / 30, 1e-6);
    EXPECT_NEAR(clip.length, 5.0 / 30, 1e-6);

    // The store reads the same bytes back as a clip that turns the hip.
    BinaryWriterEx writer = StartBlob(EAssetType::AnimationClip);
    // Writing a second time from the same reader must work, as Written has already used it once.
    reader.WriteBw(writer);
    const auto loaded = LoadQVData(writer.Take(), EAssetType::AnimationClip).As<anim::Clip>();
    ASSERT_NE(loaded, nullptr);
    const auto hip = std::ranges::find(loaded->Tracks(), std::string("MHip"), &anim::Track::path);
    ASSERT_NE(hip, loaded->Tracks().end());
    EXPECT_EQ(hip->rotation[0].Keys().size(), 5u);
    EXPECT_NEAR(loaded->Length(), 4.0f / 30, 1e-6);
}

// Without frame ids a list entry is simply the next frame, lists of different lengths stay as they
// are, and a frame past the end of a list wraps round to its start.
TEST(MotionFileTest, ListsWithoutFrameIdsStayAsTheyAreAndRepeat) {
    MotionFile file = TurningHip();
    file.withIds = false;
    file.bones[1].positions = {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    file.twists = {{2, 1}};
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(file.Write()));
    // The longest list decides: three positions against two rotations.
    EXPECT_EQ(reader.bpp_frame_cnt, 3);
    EXPECT_EQ(reader.view_tfm_records[1].rot_list.size(), 2u);
    EXPECT_EQ(reader.view_tfm_records[2].twist_pid, 1);
    // Frame 4 of three positions is entry 4 % 3 = 1, the second one. Below, frame 2 of two
    // rotations is entry 2 % 2 = 0, the identity.
    EXPECT_EQ(reader.GetLocalPos(4, 1), (Vector3{0, 2, 0}));
    EXPECT_TRUE(Approximately(reader.GetLocalRot(2, 1), Quaternion::Identity()));

    const ClipRecord clip = Written(reader);
    // Eight rotation curves as before, plus x, y and z of the hip's position, now that it has more
    // than one. Position curves follow the rotation curves of all bones, so they start at 8.
    ASSERT_EQ(clip.curves.size(), 11u);
    EXPECT_EQ(clip.curves[8].property, "m_LocalPosition.x");
    EXPECT_EQ(clip.curves[9].keys.size(), 3u);

    // The same motion made into a clip directly, without a blob. It has one track for the hip and
    // one for the spine.
    const auto platform = reader.CreateTposeAnim_BPP();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->name, "tp.bpp");
    EXPECT_EQ(platform->Tracks().size(), 2u);
}

TEST(MotionFileTest, FramesThatStayOrGoBackAddNothing) {
    MotionFile file = TurningHip();
    // Each id is compared with the one just before it, not with the highest so far. The first adds
    // one frame, 0 to 2 adds two, 2 to 2 and 2 to 1 add none, and 1 to 3 adds two again: 1 + 2 + 0
    // + 0 + 2 = 5. Measured from the highest id the total would be 4.
    file.bones[1].rotationIds = {0, 2, 2, 1, 3};
    file.bones[1].rotations = {Identity(), Identity(), Identity(), Identity(), Rotation(0, 5000, 0)};
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(file.Write()));
    EXPECT_EQ(reader.view_tfm_records[1].rot_list.size(), 5u);
    EXPECT_EQ(reader.bpp_frame_cnt, 5);
}

TEST(MotionFileTest, OneBoneIsValidButMovesNothing) {
    MotionFile file = TurningHip();
    // Only the root is left, and the root gets no curves, so the motion counts as valid and yet
    // its clip is empty.
    file.bones.resize(1);
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(file.Write()));
    EXPECT_TRUE(BPPReader::IsValid(&reader));
    EXPECT_TRUE(Written(reader).curves.empty());
}

// A file with no bones still loads, but it is not valid and gives no clip object. Writing it must
// nevertheless produce a record that can be read, with no curves and length 0.
TEST(MotionFileTest, AnEmptyMotionIsWrittenWithAWarning) {
    MotionFile file;
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(file.Write()));
    EXPECT_FALSE(BPPReader::IsValid(&reader));
    EXPECT_EQ(reader.CreateTposeAnim_BPP(), nullptr);
    const ClipRecord clip = Written(reader);
    EXPECT_TRUE(clip.curves.empty());
    EXPECT_EQ(clip.length, 0);
}

TEST(MotionFileTest, BonesOfTheStartPoseAreWrittenRelativeToItByName) {
    const AnimRetargetUtil::BoneTable& start = AnimRetargetUtil::BoneCompareInfo();
    const auto thigh = start.find("Bip001 L Thigh");
    ASSERT_NE(thigh, start.end()) << "the start pose is shipped with the content";
    // Two different positions are needed, because a bone with a single position gets no position
    // curves and there would be nothing to compare.
    const MotionBone moving{.rotations = {Rotation(5000, 0, 0), Rotation(0, 5000, 0)},
                            .positions = {{0.1f, 0, 0}, {0.2f, 0, 0}}};
    MotionFile file;
    file.bones = {{.name = "MRoot", .rotations = {Identity()}, .positions = {{}}},
                  {.name = "Bip001", .parent = 0, .bipId = 0, .rotations = {Identity()}, .positions = {{}}}};
    file.bones.push_back(moving);
    // The index of the new bone is 2, and the tail added next names it as its parent. Both bones
    // carry the same motion, so any difference between their curves comes from the start pose
    // alone.
    file.bones.back().name = "Bip001 L Thigh", file.bones.back().parent = 1;
    file.bones.push_back(moving);
    file.bones.back().name = "MTail", file.bones.back().parent = 2;
    BPPReader reader;
    ASSERT_TRUE(reader.LoadBppBin(file.Write()));

    const ClipRecord clip = Written(reader);
    // Gives the value at the first key of one curve. A missing or empty curve gives NaN, which
    // equals nothing, so it cannot pass for a recorded zero.
    const auto first = [&](const std::string& path, std::string_view property) {
        const auto found = std::ranges::find_if(
            clip.curves, [&](const ClipRecord::Track& t) { return t.path == path && t.property == property; });
        return found == clip.curves.end() || found->keys.empty() ? std::nanf("") : found->keys.front().key.value;
    };
    const auto rotationOf = [&](const std::string& path) {
        return Quaternion{first(path, "m_LocalRotation.x"), first(path, "m_LocalRotation.y"),
                          first(path, "m_LocalRotation.z"), first(path, "m_LocalRotation.w")};
    };
    const auto positionOf = [&](const std::string& path) {
        return Vector3{first(path, "m_LocalPosition.x"), first(path, "m_LocalPosition.y"),
                       first(path, "m_LocalPosition.z")};
    };
    // The thigh's path below the root is not a name of the table; its own name is.
    const Quaternion recorded = reader.GetLocalRot(0, 2);
    // The inverse of the start rotation stands on the left, so start * written gives the recorded
    // rotation back. Positions are relative by plain subtraction.
    EXPECT_TRUE(Approximately(rotationOf("Bip001/Bip001 L Thigh"), thigh->second.localRotation.Inverse() * recorded));
    EXPECT_TRUE(
        Approximately(positionOf("Bip001/Bip001 L Thigh"), reader.GetLocalPos(0, 2) - thigh->second.localPosition));
    // A bone that the table does not hold is written as recorded.
    EXPECT_TRUE(Approximately(rotationOf("Bip001/Bip001 L Thigh/MTail"), recorded));
    EXPECT_TRUE(Approximately(positionOf("Bip001/Bip001 L Thigh/MTail"), Vector3{0.1f, 0, 0}));
}

// One damaged motion and the label that names it in a failure message.
struct Hostile {
    const char* what;
    MotionFile file;
};

std::vector<Hostile> HostileMotions() {
    std::vector<Hostile> cases;
    // Each case changes a fresh copy of the valid motion, so its refusal can only come from that
    // one change.
    const auto with = [&](const char* what, auto change) {
        MotionFile file = TurningHip();
        change(file);
        cases.push_back({what, std::move(file)});
    };
    with("magic", [](MotionFile& f) { f.magic = 0x12345678; });
    with("version", [](MotionFile& f) { f.version = 2; });
    with("no frame rate", [](MotionFile& f) { f.fps = 0; });
    // The motion has bones 0 to 2, so 3 is the first index that names none.
    with("twist of a missing bone", [](MotionFile& f) { f.twists = {{3, 0}}; });
    // Hip and spine hang on each other, so following parents from either would never reach the
    // root.
    with("parent cycle", [](MotionFile& f) {
        f.bones[1].parent = 2;
        f.bones[2].parent = 1;
    });
    with("own parent", [](MotionFile& f) { f.bones[2].parent = 2; });
    with("no rotation", [](MotionFile& f) {
        f.bones[2].rotations.clear();
        f.bones[2].rotationIds.clear();
    });
    with("no position", [](MotionFile& f) { f.bones[0].positions.clear(); });
    // 40000 still fits the sixteen-bit id, so the refusal has to come from the reader and not from
    // the width of the field.
    with("too many frames", [](MotionFile& f) { f.bones[1].rotationIds = {0, 40000}; });
    // The ids swing between 0 and 30000. Falling adds nothing, but each rise adds 30,000 frames,
    // so the 200 rises ask for six million from a list of 400 entries. A check of the highest id
    // alone would not notice.
    with("a list that rises again and again", [](MotionFile& f) {
        MotionBone& hip = f.bones[1];
        hip.rotationIds.clear();
        hip.rotations.clear();
        for (int i = 0; i < 400; ++i) {
            hip.rotationIds.push_back(i % 2 == 0 ? 0 : 30000);
            hip.rotations.push_back(Identity());
        }
    });
    // Two ids per bone are enough to ask for 32,001 rotations, so 140 such bones come to about 4.5
    // million from a small file. The sum over all bones has to be limited, not just each list.
    with("frames beyond the budget of a motion", [](MotionFile& f) {
        for (int i = 0; i < 140; ++i) {
            f.bones.push_back({.name = "B" + std::to_string(i),
                               .parent = 1,
                               .rotationIds = {0, 32000},
                               .rotations = {Identity(), Identity()},
                               .positionIds = {0},
                               .positions = {{}}});
        }
    });
    // The added bones' own lists stay at two entries, with ids 0 and 1, so expanding them costs
    // little. The hip alone makes the motion 32,001 frames long, and keying 40 moving bones in
    // each of those frames would take about 1.28 million rotations.
    with("bones that would each be keyed in every frame of a long motion", [](MotionFile& f) {
        f.bones[1].rotationIds = {0, 32000};
        for (int i = 0; i < 40; ++i) {
            f.bones.push_back({.name = "B" + std::to_string(i),
                               .parent = 1,
                               .rotations = {Identity(), Identity()},
                               .positions = {{}}});
        }
    });
    // Still bones, each on the last: every path repeats all the names above it.
    const auto chain = [](MotionFile& f, int length, const std::string& prefix) {
        // The parent is worked out before the bone is appended, so it is the index of the last
        // bone so far; the first link hangs on the spine.
        for (int i = 0; i < length; ++i) {
            f.bones.push_back({.name = prefix + std::to_string(i),
                               .parent = static_cast<int32_t>(f.bones.size()) - 1,
                               .rotations = {Identity()},
                               .positions = {{}}});
        }
    };
    with("a chain of more bones than a motion may name", [&](MotionFile& f) { chain(f, 4000, "B"); });
    // Far fewer bones than in the case above but longer names: the last path alone runs to more
    // than 5,000 characters.
    with("a chain of bones whose paths are too long", [&](MotionFile& f) { chain(f, 600, "Bone_"); });
    return cases;
}

TEST(MotionFileTest, AHostileOrDamagedFileFailsItsLoadWithALine) {
    // The log has to be on for the line to reach the console, and each case captures its own
    // output. The switch is shared by the whole process, so it is turned off again before the cuts
    // below.
    LogService::EnableLog = true;
    for (const Hostile& hostile : HostileMotions()) {
        const test::ConsoleCapture console;
        BPPReader reader;
        EXPECT_FALSE(reader.LoadBppBin(hostile.file.Write())) << hostile.what;
        // A failed load must not leave a partly filled list of bones behind.
        EXPECT_TRUE(reader.view_tfm_records.empty()) << hostile.what;
        EXPECT_THAT(console.Text(), testing::HasSubstr("motion file")) << hostile.what;
        EXPECT_TRUE(ConvertMotionToResource(hostile.file.Write()).empty()) << hostile.what;
    }
    LogService::EnableLog = false;
    const Bytes whole = TurningHip().Write();
    // Tries each proper beginning of a valid file, from no bytes to all but the last one. None may
    // load, as the last field written is needed too.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        BPPReader reader;
        EXPECT_FALSE(reader.LoadBppBin(ByteView(whole).first(cut))) << cut;
    }
}

TEST(MotionFileTest, CompressedRotationsNameTheComponentLeftOut) {
    struct Case {
        std::vector<uint8_t> record;
        Quaternion expected;
    };
    // A lone byte 4 or 7 stands for a whole rotation. Otherwise the first byte tells which
    // component is left out, and it is rebuilt from the other three: kind 1 with 6000, 0, 0 gives
    // x = 0.6 and y = sqrt(1 - 0.36) = 0.8. Kind 200 reads like 3. Two values of 10000 have
    // squares that add up to 2, so w becomes 0 and the result is scaled to sqrt(0.5) each.
    const Case cases[] = {
        {{4}, {1, 0, 0, 0}},
        {{7}, {0, 0, 0, 1}},
        {Rotation(0, 0, 0), {0, 0, 0, 1}},
        {Rotation(0, 0, 0, 200), {0, 0, 0, 1}},
        {Rotation(0, 0, 0, 0), {1, 0, 0, 0}},
        {Rotation(6000, 0, 0, 1), {0.6f, 0.8f, 0, 0}},
        {Rotation(10000, 10000, 0), {std::sqrt(0.5f), std::sqrt(0.5f), 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes bytes(c.record.begin(), c.record.end());
        // One extra byte follows the record and must be left over. This shows that the short kinds
        // take one byte and the others seven, since a wrong size would shift everything after it
        // in a file.
        bytes.push_back(0xEE);
        BinaryReaderEx reader(bytes);
        EXPECT_TRUE(Approximately(EM::ReadCompressedRotation(reader), c.expected)) << int(c.record[0]);
        EXPECT_EQ(reader.Remaining(), 1u) << int(c.record[0]);
    }
    // QuatNorm also turns the sign so that w is positive, and a quaternion too short to scale,
    // such as one of length 0.0005, becomes the identity.
    EXPECT_EQ(EM::QuatNorm({0, 0, 0, -2}), Quaternion::Identity());
    EXPECT_EQ(EM::QuatNorm({0.0005f, 0, 0, 0}), Quaternion::Identity());
    EXPECT_TRUE(Approximately(EM::QuatNorm({0, -1, 0, -1}), Quaternion(0, std::sqrt(0.5f), 0, std::sqrt(0.5f))));
}

TEST(MotionFileTest, MatricesAndQuaternionsConvertBothWays) {
    // Three different angles, so that a mixed-up axis or a transposed matrix cannot give the same
    // rotation by chance.
    const Quaternion turn = Quaternion::Euler(20, 40, 60);
    EXPECT_TRUE(Approximately(EM::M2Q(EM::Q2M(turn)), turn));
    EXPECT_TRUE(Approximately(EM::ExtractRotationFromMatrix(EM::FromPQ({1, 2, 3}, turn)), turn));
    EXPECT_EQ(EM::ExtractTranslationFromMatrix(EM::FromPQ({1, 2, 3}, turn)), (Vector3{1, 2, 3}));
    EXPECT_TRUE(Approximately(EM::ExtractScaleFromMatrix(EM::invertZM), Vector3::One()));
    EXPECT_EQ(EM::swapYZ.MultiplyPoint({1, 2, 3}), (Vector3{1, 3, 2}));
}

}  // namespace
}  // namespace qv
