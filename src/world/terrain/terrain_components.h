#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/object_model/component.h"
#include "core/scene_format/enums/environment_enums.h"
#include "engine/physics/material.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class Node;
class TerrainVolume;
class TerrainVolumeCollider;
class TerrainVolumeData;
class TerrainVolumeRenderer;

/// Where a terrain's voxel database lies. The values are only stored: the set-up opens the database.
class QVTerrainVolumeComponent final : public QVComponent {
public:
    explicit QVTerrainVolumeComponent(QVEntity& entity);
    static void Describe(Schema<QVTerrainVolumeComponent>& s);

    /// The database's path below its base folder.
    Property<std::optional<std::string>> RelativePath{this};
    Property<VoxelDatabasePaths> Path{this, VoxelDatabasePaths::Streaming};
    Property<WritePermissions> WritePermissions{this, WritePermissions::ReadWrite};

    // Not stored.
    Handle<TerrainVolume> Volume;
    std::shared_ptr<TerrainVolumeData> Data;
    Handle<TerrainVolumeCollider> Collider;

    /// Puts the volume behaviour, with `Data`, and the collider on the terrain's node.
    void OnVolum();
    void OnCollider();
    /// Node colliders take it when they are next made.
    void SetPhysicMaterial(const physics::Material& material);
    /// Takes the behaviours off a node that is being destroyed.
    void OnRemove();
};

/// A copy of one row of the terrain material table.
struct TerrainMaterialInfoData {
    int32_t ID = 0;
    std::string Name, TextureName;
    int32_t DefaultMeshType = 0;
    std::string SmoothMesh, IrregularMesh, RegularMesh, Description;
    float Horizontal = 0, Vertical = 0;
};

/// One entry per material slot, none for an empty slot.
using TerrainMaterialList = std::vector<std::optional<TerrainMaterialInfoData>>;

/// Which terrain material each of the 24 material slots uses.
class QVTerrainMaterialConfigComponent final : public QVComponent {
public:
    explicit QVTerrainMaterialConfigComponent(QVEntity& entity);
    static void Describe(Schema<QVTerrainMaterialConfigComponent>& s);

    /// For each slot the ID of a row of the terrain material table, -1 for an empty slot.
    Property<std::optional<std::vector<int32_t>>> MaterialIds{this};

    // Not stored.
    std::optional<TerrainMaterialList> MaterialConfigList;

    /// Raised with the new list after every rebuild.
    static Signal<const TerrainMaterialList&>& MaterialConfigsChanged();

    void SetMaterialIds(std::optional<std::vector<int32_t>> ids);
    /// Rebuilds the list from the table, and gives the library each slot's mesh type.
    void OnMaterialIds();
    void Awake() { OnMaterialIds(); }
};

/// The physics material of the terrain's ground.
class QVTerrainPhysicalMaterialComponent final : public QVComponent {
public:
    explicit QVTerrainPhysicalMaterialComponent(QVEntity& entity);
    static void Describe(Schema<QVTerrainPhysicalMaterialComponent>& s);

    Property<float> Friction{this, 0.3f};
    Property<float> Bounciness{this, 0.49f};

    // Not stored.
    physics::Material Material;

    void OnFriction();
    void OnBounciness();
    void Awake();
};

/// The terrain's link to its renderer behaviour; nothing is stored.
class QVTerrainRendererComponent final : public QVComponent {
public:
    using QVComponent::QVComponent;

    Handle<TerrainVolumeRenderer> Renderer;

    /// Puts the renderer on the terrain's node, empties its material cache and gives it the texture callbacks.
    void SetRenderer();
    void Awake() { SetRenderer(); }

    /// The texture of a material slot, with its tiling; none, with a logged line, where the configuration has none.
    render::TexturePtr LoadTextureByIndex(Node& node, int32_t index, float& horizontal, float& vertical) const;
    void LoadTextureScaleByIndex(Node& node, int32_t index, float& horizontal, float& vertical) const;
};

/// The sizes in which the terrain's mesh brushes are loaded; nothing is stored.
class QVTerrainMeshBrushesComponent final : public QVComponent {
public:
    using QVComponent::QVComponent;

    std::optional<std::vector<int32_t>> BrushSizes;

    void SetBrushSizes(std::optional<std::vector<int32_t>> sizes);
    /// Loads the brush files of every material's mesh names in every size.
    void OnBrushSizes();
};

}  // namespace qv
