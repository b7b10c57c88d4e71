/*
 * Exercises the static store that maps union GUIDs to mesh texts, and beside it the maps of
 * collider pieces kept for unions that fall apart. Texts are registered, looked up and shared
 * between equal meshes, while pieces are held as texts and read into meshes on request. Maps
 * loaded from a file or carried by a model are merged into the same store, where entries already
 * present win. The fixture clears the store after each test because it is shared by the whole
 * process.
 */
#include "world/modelling/union_mesh_service.h"

#include "engine/geometry/primitives.h"
#include "engine/render/mesh.h"
#include "fixtures/parts/parts_test.h"
#include "world/modelling/union_mesh_text.h"
#include "world/parts/containers/model.h"

namespace qv {
namespace {

// Joins the parts into one mesh with a single submesh. The parts share no vertices, so boxes that
// lie apart remain separate pieces for the splitter to find.
render::Mesh MeshOf(const std::vector<geometry::TriangleMesh>& parts) {
    render::Geometry geometry;
    std::vector<uint32_t> triangles;
    for (const geometry::TriangleMesh& part : parts) {
        // Taken before the part's positions are appended, so it is the index of its first vertex.
        // After one box of 24 vertices, index 0 of the second box becomes 24.
        const auto base = static_cast<uint32_t>(geometry.positions.size());
        geometry.positions.insert(geometry.positions.end(), part.positions.begin(), part.positions.end());
        for (const int32_t index : part.triangles) triangles.push_back(base + static_cast<uint32_t>(index));
    }
    geometry.subMeshes.push_back(std::move(triangles));
    return render::Mesh(std::move(geometry));
}

geometry::TriangleMesh Box(Vector3 size, Vector3 offset = {}) {
    geometry::TriangleMesh box = geometry::primitives::Box(size);
    for (Vector3& p : box.positions) p += offset;
    return box;
}

class UnionMeshServiceTest : public test::PartsTest {
protected:
    ~UnionMeshServiceTest() override { UnionMeshService::Clear(); }
};

TEST_F(UnionMeshServiceTest, EqualMeshesShareTheGuidRegisteredFirst) {
    // A GUID can be registered without a text, and then reads the same as one that is not
    // registered at all.
    UnionMeshService::AddUnionMesh("1", std::nullopt);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("1"), std::nullopt);
    UnionMeshService::AddUnionMesh("2", "");
    EXPECT_EQ(UnionMeshService::GetUnionMesh("2"), "");

    EXPECT_EQ(UnionMeshService::CheckSameUnionGuid("mesh A", "10"), "10");
    // The text is already known under 10, so that GUID is returned and 11 is not entered, as the
    // lookup further down confirms.
    EXPECT_EQ(UnionMeshService::CheckSameUnionGuid("mesh A", "11"), "10");
    EXPECT_EQ(UnionMeshService::CheckSameUnionGuid("", "12"), "12");
    EXPECT_EQ(UnionMeshService::GetUnionMesh("11"), std::nullopt);

    // Replacing a GUID's mesh leaves both texts pointing at it.
    UnionMeshService::AddUnionMesh("10", "mesh B");
    EXPECT_EQ(UnionMeshService::GetUnionMesh("10"), "mesh B");
    EXPECT_EQ(UnionMeshService::CheckSameUnionGuid("mesh A", "13"), "10");
    EXPECT_EQ(UnionMeshService::CheckSameUnionGuid("mesh B", "14"), "10");
}

TEST_F(UnionMeshServiceTest, KeepsTheColliderPiecesOfAUnionThatFallsApart) {
    EXPECT_FALSE(UnionMeshService::FindMeshSplitColliderDatas("3"));
    EXPECT_EQ(UnionMeshService::GetUnionSplitMesh("3"), nullptr);
    // Two blocks apart and a sliver too small to collide with.
    const render::Mesh mesh =
        MeshOf({Box({1, 1, 1}), Box({1, 2, 1}, {4, 0, 0}), Box({0.05f, 0.05f, 0.05f}, {9, 0, 0})});
    UnionMeshService::AddUnionSplitMesh("3", mesh);
    EXPECT_TRUE(UnionMeshService::FindMeshSplitColliderDatas("3"));
    // Pieces are stored once per GUID. A second call is treated as a programming error and throws,
    // so callers have to ask first whether the GUID has pieces.
    EXPECT_THROW(UnionMeshService::AddUnionSplitMesh("3", mesh), std::logic_error);
    const std::vector<render::MeshPtr>* pieces = UnionMeshService::GetUnionSplitMesh("3");
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->size(), 2u);
    // The pieces keep the order of the boxes: the second is the one of height 2.
    EXPECT_EQ((*pieces)[1]->GetBounds().Size().y, 2);
    // The same address shows that the meshes are read from their texts once and then kept.
    EXPECT_EQ(UnionMeshService::GetUnionSplitMesh("3"), pieces);

    // A piece that cannot be read keeps nothing, so that the next call tries again.
    UnionMeshService::TryInitMeshSplitColliderDatas()["4"] = {"not a mesh"};
    EXPECT_ANY_THROW(UnionMeshService::GetUnionSplitMesh("4"));
    EXPECT_FALSE(UnionMeshService::TryInitMeshSplitCollider().Contains("4"));
}

TEST_F(UnionMeshServiceTest, LoadedMapsJoinWithoutReplacingPresentEntries) {
    UnionMeshStore& store = UnionMeshService::Store();
    UnionMeshStore::MeshDatas loaded;
    loaded["1"] = "from the file";
    store.MergeUnionMeshDatas(loaded);
    UnionMeshService::AddUnionMesh("2", "made here");
    loaded["2"] = "older";
    loaded["3"] = "new";
    // The second merge meets 1 and 2 already present and leaves them, so only 3 is added. Merging
    // a map that is missing changes nothing.
    store.MergeUnionMeshDatas(loaded);
    store.MergeUnionMeshDatas(std::nullopt);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("1"), "from the file");
    EXPECT_EQ(UnionMeshService::GetUnionMesh("2"), "made here");
    EXPECT_EQ(UnionMeshService::GetUnionMesh("3"), "new");
    UnionMeshService::Clear();
    EXPECT_EQ(UnionMeshService::GetUnionMesh("1"), std::nullopt);
}

TEST_F(UnionMeshServiceTest, ALoadedModelHandsOverTheMeshesItCarries) {
    auto& model = Spawn<QVModel>(Workspace());
    UnionMeshService::CheckUnionMeshData(model);
    // Looking at a model that carries no meshes must not even create the map.
    EXPECT_FALSE(UnionMeshService::Store().UnionMeshDatas);
    QVUnionMeshDataUpload::Meshes carried;
    carried.emplace();
    (*carried)["21"] = UnionMeshText(MeshOf({Box({1, 1, 1})}));
    (*carried)["22"] = std::nullopt;
    model.UnionMeshDataUpload.UnionMeshDatas.Store(carried);
    // An entity that is not a model is passed over, although a model with meshes exists in the
    // same world.
    UnionMeshService::CheckUnionMeshData(AddPart());
    EXPECT_FALSE(UnionMeshService::Store().UnionMeshDatas);
    UnionMeshService::CheckUnionMeshData(model);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("21"), (*carried)["21"]);
    EXPECT_EQ(UnionMeshService::GetUnionMesh("22"), std::nullopt);
}

}  // namespace
}  // namespace qv
