#include "world/terrain/terrain_utility.h"

#include "engine/base/console.h"

#include "core/runtime/log_service.h"
#include "engine/scene/node.h"
#include "world/settings/map_load_state.h"
#include "world/terrain/octree_node.h"
#include "world/terrain/terrain.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_data.h"
#include "world/terrain/voxelith_dll.h"

namespace qv::TerrainUtility {
namespace {

namespace fs = std::filesystem;

Handle<QVTerrain>& SlotOf(int32_t owner) {
    static Handle<QVTerrain> activeTerrain_client, activeTerrain_server;
    return owner == CLIENT_OWNER ? activeTerrain_client : activeTerrain_server;
}

TaskScope& Loading() {
    static TaskScope loading;
    return loading;
}

void ReportProgress(float share) {
    MapLoadState::Get().g_curTerrainShcedule = share;
}

size_t DescendantCount(const Node& node) {
    size_t count = 0;
    for (const Node* child : node.Children()) count += 1 + DescendantCount(*child);
    return count;
}

/// Gives the terrain its database as the map names it.
void DoLoadTerrain(const fs::path& mapFolder, QVTerrain& terrain) {
    QVTerrainVolumeComponent& volume = terrain.TerrainVolume;
    if (!volume.Data) volume.Data = std::make_shared<TerrainVolumeData>();
    if (volume.RelativePath() && !volume.RelativePath()->empty()) {
        volume.Data->basePath = volume.Path();
        volume.Data->relativePathToVoxelDatabase = *volume.RelativePath();
        volume.Data->setWritePermissions(volume.WritePermissions());
        // These came with the map, or from its scripts or the room.
        volume.Data->pathFromOutside = true;
    }
    SetupTerrain(terrain, volume.Data, mapFolder.string() + "/", true);
}

/// Whether the terrain's volume has opened, or will not.
enum class Opening { Waiting, Open, Failed };

Opening OpeningOf(int32_t owner) {
    QVTerrain* terrain = GetActiveTerrain(owner);
    if (!terrain || !terrain->GetGameObject()) return Opening::Failed;
    const QVTerrainVolumeComponent& volume = terrain->TerrainVolume;
    if (!volume.Volume || !volume.Data) return Opening::Waiting;
    if (!volume.Data->IsVolumeHandleNull()) return Opening::Open;
    return volume.Data->InitializeAlreadyFailed() ? Opening::Failed : Opening::Waiting;
}

/// Reports the share of the octree's nodes whose meshes are up to date, until all are.
Task OnLoadTerrain(int32_t owner) {
    co_await EndOfFrame();
    for (Opening opening = OpeningOf(owner); opening != Opening::Open; opening = OpeningOf(owner)) {
        // A terrain without a usable database has nothing to build, and must not hold the map back.
        if (opening == Opening::Failed) {
            ReportProgress(1);
            co_return;
        }
        co_await EndOfFrame();
    }
    size_t nodes = 0;
    while (true) {
        QVTerrain* terrain = GetActiveTerrain(owner);
        Node* node = terrain ? terrain->GetGameObject() : nullptr;
        if (!node) break;
        if (node->Children().begin() != node->Children().end()) {
            nodes = DescendantCount(*node);
            break;
        }
        // A volume with no octree has nothing to wait for.
        if (const TerrainVolume* volume = terrain->TerrainVolume.Volume.Get(); volume && volume->isMeshSyncronized()) {
            break;
        }
        co_await EndOfFrame();
    }
    ReportProgress(0);
    while (true) {
        QVTerrain* terrain = GetActiveTerrain(owner);
        Node* node = terrain ? terrain->GetGameObject() : nullptr;
        TerrainVolume* volume = terrain ? terrain->TerrainVolume.Volume.Get() : nullptr;
        if (!node || !volume) break;
        if (volume->isMeshSyncronized()) break;
        // Nodes that never need a mesh are not counted as done, so the share stops short until the volume is
        // synchronised.
        const size_t synced = OctreeNode::GetSyncedNodeSet(*node).size();
        const float share = nodes == 0 ? 0 : static_cast<float>(synced) / static_cast<float>(nodes);
        ReportProgress(std::min(share, 0.9f));
        co_await EndOfFrame();
    }
    ReportProgress(1);
    OctreeNode::Clear();
}

}  // namespace

QVTerrain* GetActiveTerrain(int32_t owner) {
    return SlotOf(owner).Get();
}

void SetActiveTerrain(int32_t owner, QVTerrain* terrain) {
    SlotOf(owner) = Handle<QVTerrain>(terrain);
}

void ClearTerrain(int32_t owner) {
    SlotOf(owner) = {};
}

TerrainVolume* GetTerrainVolume(int32_t owner) {
    const QVTerrain* terrain = GetActiveTerrain(owner);
    return terrain ? terrain->TerrainVolume.Volume.Get() : nullptr;
}

std::shared_ptr<TerrainVolumeData>& volumeData() {
    static std::shared_ptr<TerrainVolumeData> shared;
    return shared;
}

uint32_t MaxMemoryUsage(ApplicationType type) {
    switch (type) {
        case ApplicationType::Server:
        case ApplicationType::Client: return 268435456;
        case ApplicationType::Studio: return 1073741824;
        default: return 0;
    }
}

void SetupTerrain(QVTerrain& terrain, std::shared_ptr<TerrainVolumeData> data, const std::string& mapFullPath,
                  bool clearOctree) {
    VoxelithDLL::SetMaxMemoryUsage(MaxMemoryUsage(QVAppService::sharedInstance().AppType));
    if (Node* node = terrain.GetGameObject(); node && clearOctree) OctreeNode::GetSyncedNodeSet(*node).clear();
    if (data->basePath == VoxelDatabasePaths::ScenePath) {
        data->scenePath = fs::path(mapFullPath).parent_path().string();
    }
    // An empty path is a missing database too: the map goes on without ground.
    const std::optional<fs::path> path = data->FullPath();
    if (!path || !fs::is_regular_file(*path)) {
        const std::string fullPath = path ? path->string() : std::string();
        LogService::LogError("地图地形文件：{0} 不存在。请联系地图制作者。", data->relativePathToVoxelDatabase);
        LogService::LogError("地图完整路径：{0}", mapFullPath);
        LogService::LogError("地形完整路径：{0}", fullPath);
        // Said always, not only in the log: a map without its ground is played on nothing.
        console::Error(
            "the map's terrain \"{}\" was not found{}, so the map has no ground; a terrain file in the map's own "
            "folder is found with \"Path\": 3",
            data->relativePathToVoxelDatabase, path ? " at " + path->string() : std::string());
    }
    QVTerrainVolumeComponent& volume = terrain.TerrainVolume;
    volume.Data = data;
    volume.RelativePath.Set(data->relativePathToVoxelDatabase);
    volume.Path.Set(data->basePath);
    volume.WritePermissions.Set(data->writePermissions());
    volume.OnVolum();
    terrain.linkData();
}

Task LoadTerrain(int32_t owner, fs::path mapFolder) {
    co_await EndOfFrame();
    QVTerrain* terrain = GetActiveTerrain(owner);
    if (!terrain) {
        ReportProgress(1);
        co_return;
    }
    DoLoadTerrain(mapFolder, *terrain);
    co_await OnLoadTerrain(owner);
}

void StartLoadTerrain(int32_t owner, fs::path mapFolder) {
    Loading().Start(LoadTerrain(owner, std::move(mapFolder)));
}

void Reset() {
    ClearTerrain(SERVER_OWNER);
    ClearTerrain(CLIENT_OWNER);
    QVTerrain::s_nServerTerrain = QVTerrain::s_nClientTerrain = -1;
    QVTerrain::ClearLinkData();
    volumeData().reset();
    Loading().StopAll();
    OctreeNode::Clear();
}

}  // namespace qv::TerrainUtility
