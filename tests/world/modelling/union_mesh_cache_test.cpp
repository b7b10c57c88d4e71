/*
 * Checks the disk cache that keeps one union mesh text per file, in a folder inside the project
 * and under the union's GUID. The cache is static state: it does nothing until it is initialized
 * with a project folder, and the fixture resets it after each test. The tests write files both
 * through the cache and behind its back, then compare what it returns with what is on disk. They
 * also fix which GUIDs may become file names and how the folder follows a project that is renamed.
 */
#include "world/modelling/union_mesh_cache.h"

#include <gtest/gtest.h>

#include "engine/geometry/primitives.h"
#include "engine/io/files.h"
#include "engine/render/mesh.h"
#include "support/temp_folder.h"
#include "world/modelling/union_mesh_text.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Builds a render mesh with one submesh from the box primitive. The box has 24 vertices, which the
// tests use to recognise it when a cached text is read back.
render::Mesh Cube() {
    const geometry::TriangleMesh box = geometry::primitives::Box(Vector3::One());
    render::Geometry geometry;
    geometry.positions = box.positions;
    geometry.subMeshes.emplace_back(box.triangles.begin(), box.triangles.end());
    return render::Mesh(std::move(geometry));
}

class UnionMeshCacheTest : public ::testing::Test {
protected:
    ~UnionMeshCacheTest() override { UnionMeshCache::Reset(); }

    // Has to stay above the folder, whose initializer uses it: members are initialized in the
    // order of their declaration.
    test::TempFolder project;
    fs::path folder = project / "UnionMeshCache";
};

TEST_F(UnionMeshCacheTest, IsOffUntilAProjectIsOpened) {
    // Without a project there is no place to write to, so the call is dropped quietly and no
    // folder appears.
    UnionMeshCache::AddUnionCache("12", Cube());
    EXPECT_EQ(UnionMeshCache::GetUnionCache("12"), std::nullopt);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(UnionMeshCacheTest, KeepsOneFilePerLocalGuidAndReadsTheFolderWhenOpened) {
    // A directory with a valid GUID for its name must not be taken for a stored mesh.
    fs::create_directories(folder / "7");
    ASSERT_TRUE(WriteFileAtomically(folder / "-12", std::string_view("stored at the start")));
    UnionMeshCache::InitializeCache(project.Path());
    EXPECT_EQ(UnionMeshCache::GetUnionCache("-12"), "stored at the start");
    EXPECT_EQ(UnionMeshCache::GetUnionCache("7"), std::nullopt);

    // A GUID that was there when the project opened keeps its file.
    UnionMeshCache::AddUnionCache("-12", Cube());
    EXPECT_EQ(ReadTextFile(folder / "-12"), "stored at the start");

    UnionMeshCache::AddUnionCache("345", Cube());
    // Read back as text and parsed, since what counts is that the mesh survives the round trip
    // through its text form.
    const std::optional<std::string> text = UnionMeshCache::GetUnionCache("345");
    ASSERT_TRUE(text);
    EXPECT_EQ(ReadUnionMeshText(*text)->VertexCount(), 24u);

    // A file put there later is read from the folder.
    ASSERT_TRUE(WriteFileAtomically(folder / "99", std::string_view("later")));
    EXPECT_EQ(UnionMeshCache::GetUnionCache("99"), "later");
}

TEST_F(UnionMeshCacheTest, OnlyADecimalGuidEverNamesAFile) {
    UnionMeshCache::InitializeCache(project.Path());
    ASSERT_TRUE(WriteFileAtomically(folder / "007", std::string_view("not a GUID's own name")));
    ASSERT_TRUE(WriteFileAtomically(project / "outside", std::string_view("beside the cache")));
    // A name is accepted only if it is exactly how a 32-bit number is written: no leading zero,
    // sign of plus, space or path, and nothing past 2147483647. The name 007 is refused even
    // though such a file exists.
    for (const char* guid : {"../outside", "qvid://abc", "007", " 7", "+7", "2147483648", "", "/tmp/x"}) {
        SCOPED_TRACE(guid);
        UnionMeshCache::AddUnionCache(guid, Cube());
        EXPECT_EQ(UnionMeshCache::GetUnionCache(guid), std::nullopt);
    }
    EXPECT_EQ(ReadTextFile(project / "outside"), "beside the cache");
    // Only the 007 written by the test itself may be in the folder. A larger count would mean that
    // one of the refused names had been written.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, 1u);
    EXPECT_TRUE(IsLocalUnionGuid("-2147483648"));
}

TEST_F(UnionMeshCacheTest, MovesAndClearsTheProjectFolder) {
    UnionMeshCache::InitializeCache(project / "old");
    UnionMeshCache::AddUnionCache("5", Cube());
    // Changing to the name it already has must leave the folder alone; a move that first removed
    // its target would lose the cache here.
    UnionMeshCache::ChangeMapName(project / "old");
    EXPECT_TRUE(fs::exists(project / "old" / "UnionMeshCache" / "5"));
    UnionMeshCache::ChangeMapName(project / "new");
    EXPECT_FALSE(fs::exists(project / "old"));
    // The empty last element gives the expected path a trailing separator, and paths compare
    // element by element, so the cache folder has to end in one too.
    EXPECT_EQ(UnionMeshCache::CacheFolder(), project / "new" / "UnionMeshCache" / "");
    EXPECT_TRUE(UnionMeshCache::GetUnionCache("5"));
    UnionMeshCache::ClearUnionCache();
    EXPECT_FALSE(fs::exists(project / "new" / "UnionMeshCache"));
}

}  // namespace
}  // namespace qv
