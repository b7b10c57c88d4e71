/*
 * Checks the editor's books on loaded textures: each report adds a record under its entity, and
 * records leave by entity, by texture or when an entity sleeps or is destroyed. The helper's
 * functions are static and share one set of totals, so each test follows the count and the size in
 * megabytes through its own steps. Picture makes textures whose sizes come out as round numbers.
 */
#include "world/materials/profiler_helper.h"

#include "world/rendering/look_test.h"

namespace qv {
namespace {

using render::TexturePtr;

/// The editor's count of the textures that entities have loaded.
class TextureStatistics : public LookTest {
protected:
    TextureStatistics() { RunAs(ApplicationType::Studio); }

    static TexturePtr Picture(int width, int height) {
        return std::make_shared<render::Texture>(render::Image(width, height));
    }
};

TEST_F(TextureStatistics, OnlyTheEditorCountsAndEveryReportCountsAtFourBytesAPixel) {
    QVEntity& camera = Spawn<QVEntity>(Workspace());
    const TexturePtr target = Picture(1024, 1024);
    for (const ApplicationType other : {ApplicationType::Client, ApplicationType::Server}) {
        RunAs(other);
        // The same report is made under each application type; outside the editor it leaves no
        // record.
        ProfilerHelper::AddTextureToProfiler(target.get(), camera);
        EXPECT_EQ(ProfilerHelper::TextureCount(), 0);
    }
    RunAs(ApplicationType::Studio);
    ProfilerHelper::AddTextureToProfiler(target.get(), camera);
    EXPECT_EQ(ProfilerHelper::TextureCount(), 1);
    // 1024 x 1024 pixels of 4 bytes are 4 MB. Reporting the same texture again adds another 4, as
    // records are not merged.
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 4);
    ProfilerHelper::AddTextureToProfiler(target.get(), camera);
    EXPECT_EQ(ProfilerHelper::TextureCount(), 2);
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 8);

    // A camera that gives its picture back takes every record of its own along, not only that picture's.
    QVEntity& child = Spawn<QVEntity>(camera);
    // The picture is a temporary that is gone after this statement, yet its 1 MB is still counted
    // at the end. A record therefore has to take the size when it is made.
    ProfilerHelper::AddTextureToProfiler(Picture(512, 512).get(), child);
    ProfilerHelper::AddTextureToProfiler(Picture(512, 512).get(), camera);
    ProfilerHelper::DeleteEntityTexture(camera, target.get());
    EXPECT_EQ(ProfilerHelper::TextureCount(), 1) << "the child, which never had the picture, keeps its own";
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 1);
}

TEST_F(TextureStatistics, ASleepTakesTheRecordsOfTheEntityAndAllBelowIt) {
    QVEntity& parent = Spawn<QVEntity>(Workspace());
    QVEntity& child = Spawn<QVEntity>(parent);
    QVEntity& other = Spawn<QVEntity>(Workspace());
    // The child is listed twice and so gets two records: one for the parent, two for the child and
    // one for the other make four.
    for (QVEntity* entity : {&parent, &child, &child, &other}) {
        ProfilerHelper::AddTextureToProfiler(Picture(256, 256).get(), *entity);
    }
    ASSERT_EQ(ProfilerHelper::TextureCount(), 4);
    parent.Asleep();
    EXPECT_EQ(ProfilerHelper::TextureCount(), 1);
    // One picture of 256 x 256 is left: 65,536 pixels of 4 bytes are 0.25 MB.
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 0.25f);
    other.Destroy();
    EXPECT_EQ(ProfilerHelper::TextureCount(), 0);
}

TEST_F(TextureStatistics, ATextureTakesAwayTheWholeListOfAnEntityThatHoldsIt) {
    QVEntity& camera = Spawn<QVEntity>(Workspace());
    QVEntity& stranger = Spawn<QVEntity>(Workspace());
    const TexturePtr target = Picture(64, 64), other = Picture(32, 32);
    ProfilerHelper::AddTextureToProfiler(other.get(), camera);
    ProfilerHelper::AddTextureToProfiler(target.get(), camera);
    // Asking merely looks: the count is still 2 after these calls.
    EXPECT_TRUE(ProfilerHelper::GetDeleteTexture(stranger, target.get()).empty()) << "no entry";
    EXPECT_TRUE(ProfilerHelper::GetDeleteTexture(camera, Picture(1, 1).get()).empty()) << "not in the list";
    // Kept as a list of its own, since it is passed to the deletion below, which empties the
    // entity's records.
    const ProfilerHelper::TextureList whole = ProfilerHelper::GetDeleteTexture(camera, target.get());
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].texture, other.get()) << "in the order reported";

    ProfilerHelper::DeleteEntityTexture(stranger);
    EXPECT_EQ(ProfilerHelper::TextureCount(), 2) << "an entity that never recorded a texture changes nothing";
    ProfilerHelper::DeleteTextureFromeProfiler(camera, whole);
    EXPECT_EQ(ProfilerHelper::TextureCount(), 0);
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 0);
    // The entity's entry goes with its last record, so the answer is null and not an empty list.
    EXPECT_EQ(ProfilerHelper::RecordsOf(camera), nullptr);
}

}  // namespace
}  // namespace qv
