#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/object_model/placed/base_primitive.h"
#include "engine/scene/handle.h"
#include "world/terrain/terrain_components.h"

namespace qv {

namespace render {
class MeshRenderer;
}

/// The voxel ground of a map. A world keeps one alive: one that wakes after another removes the other. Its database
/// opens once the map loader sets it up (TerrainUtility::SetupTerrain); the volume behaviour on its node then draws
/// and collides.
class QVTerrain final : public QVBasePrimitive {
public:
    /// What the editor keeps of a terrain across its test plays.
    struct SaveData {
        std::shared_ptr<TerrainVolumeData> TerrainVolumeData;
        std::optional<std::string> RelativePath;
        VoxelDatabasePaths Path = VoxelDatabasePaths::Streaming;
        qv::WritePermissions WritePermissions = WritePermissions::ReadWrite;
    };

    QVTerrain();
    static void Describe(ClassSchema& s);

    QVTerrainMaterialConfigComponent TerrainMaterialConfig{*this};
    QVTerrainVolumeComponent TerrainVolume{*this};
    QVTerrainRendererComponent TerrainRenderer{*this};
    QVTerrainMeshBrushesComponent TerrainMeshBrushes{*this};
    QVTerrainPhysicalMaterialComponent TerrainPhysicalMaterial{*this};

    /// The GUID of the live terrain of the server and of the client world, -1 for none.
    static int32_t s_nServerTerrain;
    static int32_t s_nClientTerrain;
    /// The editor's save data by terrain GUID.
    static std::map<int32_t, SaveData>& linkedData();
    static void ClearLinkData();

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;

    /// The editor remembers the terrain's database, and sets it up again after a test play.
    void linkData();
    void applyData();
    /// Only the shown world's terrain is drawn.
    void OnQVEntitySceneChanged();

private:
    static int32_t* SlotOf(int32_t owner);

    std::vector<Handle<render::MeshRenderer>> childsList;
};

}  // namespace qv
