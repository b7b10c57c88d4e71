#include <gmock/gmock.h>

#include <map>
#include <set>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "terrain_test.h"
#include "world/physics/navigation/nav_mesh_builder.h"
#include "world/terrain/volume_renderer.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

using test::TerrainTest;

std::vector<render::MeshRenderer*> NodeMeshes(const QVTerrain& terrain) {
    return terrain.GetGameObject()->GetComponentsInChildren<render::MeshRenderer>(Inactive::Include);
}

/// One triplanar material for each set of four slots, with the textures and repeats of the table's rows.
TEST_F(TerrainTest, NodesWithTheSameMaterialsShareOneMaterial) {
    RunAs(ApplicationType::Client);
    QVNavMeshBuilder::Instance().Clear();  // It is the process's, and may hold the meshes of earlier tests.
    test::WriteGround(MapFolder() / "ground.vdb");
    const QVTerrain& terrain = test::AddTerrain(Workspace(CLIENT_OWNER), "ground.vdb");
    ASSERT_TRUE(test::TerrainBuilt());
    const auto meshes = NodeMeshes(terrain);
    ASSERT_EQ(meshes.size(), 4u) << "the floor crosses every node of 32";
    EXPECT_EQ(QVNavMeshBuilder::Instance().SourceCount(), 4u) << "each node's mesh may be walked on";
    std::set<render::Material*> materials;
    for (const render::MeshRenderer* drawn : meshes) materials.insert(drawn->GetMaterial().get());
    ASSERT_EQ(materials.size(), 1u);
    const render::Material& material = **materials.begin();
    // Slot 1 holds all the ground; the other three are the first free slots.
    EXPECT_EQ(material.name, "TerrainVolumeMaterial_1_0_2_3");
    EXPECT_EQ(material.GetShader().name, render::kTriplanarShader);
    EXPECT_TRUE(material.GetTexture("_Tex0"));
    EXPECT_EQ(material.GetTextureScale("_Tex0"), Vector2(0.6f, 0.6f)) << "the rock's row";

    TerrainVolumeRenderer& renderer = *terrain.TerrainRenderer.Renderer;
    renderer.hasChanged = false;
    renderer.setLodThreshold(1.0000005f);
    EXPECT_FALSE(renderer.hasChanged);
    renderer.setLodThreshold(1.5f);
    EXPECT_TRUE(renderer.hasChanged);
}

/// After an edit of every node, a frame makes at most four meshes, and the volume is synchronised only once the last
/// is made.
TEST_F(TerrainTest, MeshesComeAFewAFrame) {
    const std::string path = (MapFolder() / "wide.vdb").string();
    uint32_t volume = 0;
    ASSERT_EQ(
        vxNewEmptyTerrainVolume(0, 0, 0, 159, 31, 63, path.data(), static_cast<int32_t>(path.size()), 32, &volume),
        VX_SUCCESS);
    ASSERT_EQ(vxGenerateFloor(volume, 4, 1, 0, 1), VX_SUCCESS);
    ASSERT_EQ(vxAcceptOverrideChunks(volume), VX_SUCCESS);
    ASSERT_EQ(vxDeleteVolume(volume), VX_SUCCESS);
    RunAs(ApplicationType::Client);
    const QVTerrain& terrain = test::AddTerrain(Workspace(CLIENT_OWNER), "wide.vdb");
    ASSERT_TRUE(test::TerrainBuilt());
    ASSERT_EQ(NodeMeshes(terrain).size(), 10u);

    TerrainVolume& drawn = *terrain.TerrainVolume.Volume;
    VoxelithDLL::GenerateFloor(*drawn.data()->volumeHandle(), 6, 1, 0, 1);
    std::map<render::MeshRenderer*, render::Mesh*> before;
    for (render::MeshRenderer* node : NodeMeshes(terrain)) before[node] = node->mesh.get();
    size_t most = 0, remade = 0;
    bool framed = false;  // The volume hears of the edit in its next frame.
    ASSERT_TRUE(test::StepUntil([&] {
        size_t now = 0;
        for (auto& [node, mesh] : before) now += node->mesh.get() != mesh;
        most = std::max(most, now - remade);
        remade = now;
        if (remade < before.size() && framed) EXPECT_FALSE(drawn.isMeshSyncronized()) << remade;
        return std::exchange(framed, true) && drawn.isMeshSyncronized();
    }));
    EXPECT_EQ(remade, 10u);
    EXPECT_LE(most, TerrainVolume::maxSyncOperationsInPlayMode);
}

}  // namespace
}  // namespace qv
