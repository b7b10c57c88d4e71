// The cost of meshing terrain, and of an edit that the player sees and stands on.

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/tasks/background.h"
#include "engine/voxel/terrain_colliders.h"
#include "engine/voxel/volume.h"
#include "engine/voxel/voxel_api.h"
#include "measure.h"

namespace qv::voxel {
namespace {

std::filesystem::path Scratch() {
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("voxel_bench_{}", getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

void Check(int32_t status) {
    if (status != VX_SUCCESS) throw std::runtime_error(vxGetLastErrorMessage());
}

void MeshAll(uint32_t volume) {
    for (uint32_t upToDate = 0; !upToDate;) {
        Check(vxUpdateVolume(volume, 0, 0, 0, 1, &upToDate));
        if (!upToDate) WaitForBackgroundWork();
    }
}

/// Rolling hills of two materials, with rock under a layer of soil, across 8 x 8 chunks.
void MeasureMeshing(const std::filesystem::path& folder) {
    constexpr int32_t kSide = 256;
    Volume volume(Database::Create((folder / "hills.vdb").string(), {{0, 0, 0}, {kSide - 1, 63, kSide - 1}}), 32);
    volume.Edit({{0, 0, 0}, {kSide - 1, 63, kSide - 1}}, [](Int3 p, MaterialSet& voxel) {
        const float x = static_cast<float>(p.x), z = static_cast<float>(p.z);
        const float height = 30 + 9 * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 3 * std::sin(x * 0.31f + z * 0.23f);
        const float density = std::clamp((height - static_cast<float>(p.y)) * 128 + 128, 0.0f, 255.0f);
        if (density <= 0) return false;
        const bool soil = static_cast<float>(p.y) > height - 4;
        (&voxel.weight0)[soil ? 1 : 0] = static_cast<uint8_t>(density);
        return true;
    });
    // The nodes of the surface layer, each meshed in turn on this thread.
    std::vector<const OctreeNode*> surface;
    for (const OctreeNode& node : volume.Nodes()) {
        if (node.height == 0 && node.lower.y == 32) surface.push_back(&node);
        if (node.height == 0 && node.lower.y == 0) surface.push_back(&node);
    }
    size_t vertices = 0;
    for (const OctreeNode* node : surface) vertices += MeshTerrain(volume.GatherSamples(*node)).vertices.size();
    constexpr int kRounds = 5;
    const double seconds = bench::SecondsOf([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (const OctreeNode* node : surface) {
                const TerrainMesh mesh = MeshTerrain(volume.GatherSamples(*node));
                if (mesh.vertices.empty() && node->lower.y == 32) throw std::logic_error("a hill without a surface");
            }
        }
    });
    bench::PrintFigure("voxel_mesh_us", seconds * 1e6 / kRounds / static_cast<double>(surface.size()));
    bench::PrintFigure("voxel_mesh_vertices", static_cast<double>(vertices) / static_cast<double>(surface.size()));
}

/// A sphere of radius 3 taken out of flat ground, until its nodes are meshed again and their colliders replaced.
void MeasureEdit(const std::filesystem::path& folder) {
    const std::string path = (folder / "flat.vdb").string();
    uint32_t volume = 0;
    Check(vxNewEmptyTerrainVolume(0, 0, 0, 255, 31, 255, path.data(), static_cast<int32_t>(path.size()), 32, &volume));
    Check(vxGenerateFloor(volume, 12, 0, 4, 1));
    MeshAll(volume);
    Node& terrain = Node::Create("Terrain");
    TerrainColliders colliders(terrain, volume);
    colliders.Sync();

    constexpr int kEdits = 40;
    double total = 0;
    for (int i = 0; i < kEdits; ++i) {
        const float x = 8 + static_cast<float>((i * 53) % 240), z = 8 + static_cast<float>((i * 97) % 240);
        const auto start = std::chrono::steady_clock::now();
        Check(vxAddOrSubTerrainVolume(volume, x, 16, z, 3, 1, 0, 0, 0, 1));
        MeshAll(volume);
        colliders.Sync();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bench::PrintFigure("voxel_edit_ms", total * 1e3 / kEdits);
    Check(vxDeleteVolume(volume));
}

}  // namespace
}  // namespace qv::voxel

int main() {
    const auto folder = qv::voxel::Scratch();
    qv::voxel::MeasureMeshing(folder);
    qv::voxel::MeasureEdit(folder);
    qv::FrameLoop::Reset();
    std::filesystem::remove_all(folder);
}
