/*
 * Turns a terrain's settings into what its node and the voxel library work with: volume, collider
 * and renderer behaviours, a material list, a physics material and loaded mesh brushes. The
 * material list is the hub. Rebuilding it passes mesh types to the library, reloads the brushes
 * and signals listeners, while the renderer's texture callbacks look slots up in it by index. The
 * components reach one another through the owning terrain, and because the behaviours may be
 * attached in different orders, the links between them are tested or made on demand.
 */
#include "world/terrain/terrain_components.h"

#include <algorithm>
#include <filesystem>
#include <span>

#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/environment_rows.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/io/folders.h"
#include "engine/render/builtin_assets.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/task.h"
#include "world/settings/game_setting.h"
#include "world/terrain/terrain.h"
#include "world/terrain/terrain_define.h"
#include "world/terrain/volume.h"
#include "world/terrain/volume_renderer.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {
namespace {

// Limits both the length of the list built from ids and the slot numbers handed to the library.
constexpr int kMaterialSlots = 24;

TerrainMaterialInfoData CopyOf(const config::TerrainMaterialInfoConfig& row) {
    return {row.ID,          row.Name,        row.TextureName, row.DefaultMeshType, row.SmoothMesh, row.IrregularMesh,
            row.RegularMesh, row.Description, row.Horizontal,  row.Vertical};
}

QVTerrain* TerrainOf(const QVComponent& component) {
    return component.Entity().As<QVTerrain>();
}

// Null for an entity of another kind as well as for one that has no node at the moment, so callers
// need a single test.
Node* NodeOf(const QVComponent& component) {
    const auto* placed = component.Entity().As<QVSceneInfo>();
    return placed ? placed->GetGameObject() : nullptr;
}

}  // namespace

// The volume.

QVTerrainVolumeComponent::QVTerrainVolumeComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVTerrainVolumeComponent>()) {}

void QVTerrainVolumeComponent::Describe(Schema<QVTerrainVolumeComponent>& s) {
    using Self = QVTerrainVolumeComponent;
    using Old = legacy::TerrainVolumeComponent;
    s.Component("TerrainVolume", TerrainVolumeComponentIndex);
    // A copy of a terrain starts from the defaults: two terrains on one database would fight over it.
    s.Field("RelativePath", Key{0}, &Self::RelativePath).Always().NoClone().Legacy(&Old::RelativePathToVoxelDatabase);
    s.Field("Path", Key{1}, &Self::Path).Always().NoClone().Legacy(&Old::BasePath);
    s.Field("WritePermissions", Key{2}, &Self::WritePermissions).Always().NoClone().Legacy(&Old::WritePermissions);
}

// Can run again on the same node: behaviours already there are found and reused, and only their
// data, flags and links are set anew.
void QVTerrainVolumeComponent::OnVolum() {
    Node* node = NodeOf(*this);
    if (!node) return;
    node->SetLayer(LayerDefine::TerrainLayer);
    TerrainVolume& volume = node->GetOrAddComponent<TerrainVolume>();
    Volume = volume;
    volume.setData(Data);
    volume.ClearMesh = false;
    const auto* settings =
        dynamic_cast<const QVGameSetting*>(RootObjService::GetRootEntityByType(FrameWorkType::GameSetting, Owner()));
    // The flag goes on only if a settings entity exists and has NavMeshOpen off; without settings
    // it stays false.
    if (settings && !settings->NavMeshBuildSetting.NavMeshOpen) volume.ClearMesh = true;
    volume.InEditorMode = CoreFunction::IsStudioAppType();
    // Comes last because OnCollider links the collider through the Volume handle set above.
    OnCollider();
}

void QVTerrainVolumeComponent::OnCollider() {
    Node* node = NodeOf(*this);
    if (!node) return;
    TerrainVolumeCollider& collider = node->GetOrAddComponent<TerrainVolumeCollider>();
    Collider = collider;
    collider.hasChanged = true;
    // If no volume is attached yet, the collider stays unlinked here until OnVolum runs and calls
    // this method again.
    if (Volume) Volume->volumeCollider = Handle<VolumeCollider>(&collider);
    if (const QVTerrain* terrain = TerrainOf(*this))
        collider.physicMaterial = terrain->TerrainPhysicalMaterial.Material;
}

void QVTerrainVolumeComponent::SetPhysicMaterial(const physics::Material& material) {
    // Before both behaviours exist the call has no effect, and nothing is lost: OnCollider reads
    // the current material from the terrain when it attaches the collider.
    if (Volume && Collider) Collider->physicMaterial = material;
}

void QVTerrainVolumeComponent::OnRemove() {
    // A removal that does not destroy the entity leaves the behaviours and their handles in place.
    if (!NodeOf(*this) || !Entity().IsDestroyed()) return;
    if (Volume) Volume->DestroyImmediate();
    if (Collider) Collider->DestroyImmediate();
    Volume = {};
    Collider = {};
}

// The materials.

QVTerrainMaterialConfigComponent::QVTerrainMaterialConfigComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVTerrainMaterialConfigComponent>()) {}

void QVTerrainMaterialConfigComponent::Describe(Schema<QVTerrainMaterialConfigComponent>& s) {
    using Self = QVTerrainMaterialConfigComponent;
    using Old = legacy::TerrainMaterialConfigComponent;
    s.Component("TerrainMaterialConfig", TerrainMaterialConfigComponentIndex);
    s.Field("MaterialIds", Key{0}, &Self::MaterialIds)
        .Always()
        .Apply(&Self::OnMaterialIds)
        .NoClone()
        .Legacy(&Old::materialIds);
}

// One signal serves all terrains, and it carries only the list, so a listener cannot tell from it
// which terrain was rebuilt.
Signal<const TerrainMaterialList&>& QVTerrainMaterialConfigComponent::MaterialConfigsChanged() {
    static Signal<const TerrainMaterialList&> changed;
    return changed;
}

// Passing none asks for the default layout, which OnMaterialIds fills from the first rows of the
// table.
void QVTerrainMaterialConfigComponent::SetMaterialIds(std::optional<std::vector<int32_t>> ids) {
    MaterialIds.Set(ids);
}

void QVTerrainMaterialConfigComponent::OnMaterialIds() {
    const auto& rows = ConfigMgr::GetList<config::TerrainMaterialInfoConfig>();
    TerrainMaterialList list;
    if (const auto& ids = MaterialIds()) {
        // Ids past the last slot name no material. A map script or file may hold millions of them, and each entry
        // here is a whole row, so the list stops at the slots.
        const size_t covered = std::min(ids->size(), size_t{kMaterialSlots});
        // With 30 ids only the first 24 are read. With 3 ids the list has just 3 entries, so code
        // that looks up a slot must check the list's size as well as the entry.
        for (int32_t id : std::span(ids->data(), covered)) {
            const auto* row = id == -1 ? nullptr : ConfigMgr::GetByEntry<config::TerrainMaterialInfoConfig>(id);
            // A slot whose row is gone stays empty, so that the slots after it keep their places.
            list.push_back(row ? std::optional(CopyOf(*row)) : std::nullopt);
        }
    } else {
        // With a table of 20 rows, slots 0 to 19 take those rows in order, and slots 20 to 23 get
        // the id -1 and an empty entry, so both lists have 24 places.
        std::vector<int32_t> firstRows;
        for (size_t slot = 0; slot < kMaterialSlots; ++slot) {
            firstRows.push_back(slot < rows.size() ? rows[slot].ID : -1);
            list.push_back(slot < rows.size() ? std::optional(CopyOf(rows[slot])) : std::nullopt);
        }
        // Writes the chosen ids back, so the property now names the rows in use and a later
        // rebuild looks them up by id, not by their position in the table.
        MaterialIds.Store(std::move(firstRows));
    }
    for (size_t slot = 0; slot < list.size() && slot < kMaterialSlots; ++slot) {
        // The mesh type shrinks to a flag: 0 gives false, while 1, 2 or 3 gives true. An empty
        // slot makes no call, so the library is told nothing new about it.
        if (list[slot]) VoxelithDLL::SetMaterialBits(static_cast<uint32_t>(slot), list[slot]->DefaultMeshType != 0);
    }
    // Must precede the brush reload, which returns early without a list and takes its mesh names
    // from this one. After the move only the member may be read.
    MaterialConfigList = std::move(list);
    if (QVTerrain* terrain = TerrainOf(*this)) terrain->TerrainMeshBrushes.OnBrushSizes();
    MaterialConfigsChanged().Emit(*MaterialConfigList);
}

// The physics material.

QVTerrainPhysicalMaterialComponent::QVTerrainPhysicalMaterialComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVTerrainPhysicalMaterialComponent>()) {}

void QVTerrainPhysicalMaterialComponent::Describe(Schema<QVTerrainPhysicalMaterialComponent>& s) {
    using Self = QVTerrainPhysicalMaterialComponent;
    using Old = legacy::TerrainPhysicalMaterialComponent;
    s.Component("TerrainPhysicalMaterial", TerrainPhysicalMaterialComponentIndex);
    s.Field("Friction", Key{0}, &Self::Friction).Range(0, 1).Apply(&Self::OnFriction).NoClone().Legacy(&Old::Friction);
    s.Field("Bounciness", Key{1}, &Self::Bounciness)
        .Range(0, 1)
        .Apply(&Self::OnBounciness)
        .NoClone()
        .Legacy(&Old::Bounciness);
}

void QVTerrainPhysicalMaterialComponent::OnFriction() {
    // One stored value drives both kinds of friction. The whole material is then passed on, so the
    // bounciness set earlier goes along with it.
    Material.staticFriction = Material.dynamicFriction = Friction();
    if (QVTerrain* terrain = TerrainOf(*this)) terrain->TerrainVolume.SetPhysicMaterial(Material);
}

void QVTerrainPhysicalMaterialComponent::OnBounciness() {
    Material.bounciness = Bounciness();
    if (QVTerrain* terrain = TerrainOf(*this)) terrain->TerrainVolume.SetPhysicMaterial(Material);
}

void QVTerrainPhysicalMaterialComponent::Awake() {
    // Both handlers are called directly so that Material takes the stored values even if neither
    // property has ever been changed.
    OnFriction();
    OnBounciness();
    // Minimum lets the more slippery surface decide: 0.3 against 0.6 gives 0.3. Average meets
    // halfway: a bounciness of 0.49 against 0.01 gives 0.25.
    Material.frictionCombine = physics::Combine::Minimum;
    Material.bounceCombine = physics::Combine::Average;
}

// The renderer.

void QVTerrainRendererComponent::SetRenderer() {
    Node* node = NodeOf(*this);
    if (!node) return;
    TerrainVolumeRenderer& renderer = node->GetOrAddComponent<TerrainVolumeRenderer>();
    Renderer = renderer;
    // Adds the volume behaviour if it is not there yet, so the renderer gets linked whether this
    // or OnVolum runs first; the later one finds the same behaviour.
    node->GetOrAddComponent<TerrainVolume>().volumeRenderer = Handle<VolumeRenderer>(&renderer);
    renderer.ClearMaterials();
    // The callbacks keep a bare pointer to this component, so they may run only while it lives.
    // They look the list up on each call, so a rebuilt material list needs no new callbacks.
    renderer.LoadTexture = [this](Node& at, int32_t index, float& horizontal, float& vertical) {
        return LoadTextureByIndex(at, index, horizontal, vertical);
    };
    renderer.LoadTextureScale = [this](Node& at, int32_t index, float& horizontal, float& vertical) {
        LoadTextureScaleByIndex(at, index, horizontal, vertical);
    };
}

render::TexturePtr QVTerrainRendererComponent::LoadTextureByIndex(Node&, int32_t index, float& horizontal,
                                                                  float& vertical) const {
    const QVTerrain* terrain = TerrainOf(*this);
    // A negative index is a quiet miss, with no log line and the caller's tiling values untouched.
    if (index < 0 || !terrain) return nullptr;
    const auto& list = terrain->TerrainMaterialConfig.MaterialConfigList;
    if (!list) {
        LogService::LogError("TerrainRendererSystem.LoadTextureByIndex Config Error");
        return nullptr;
    }
    // The list can be shorter than 24: with 3 ids, index 3 ends here as an error, whereas an empty
    // slot inside the list only gets the warning below.
    if (static_cast<size_t>(index) >= list->size()) {
        LogService::LogError("TerrainRendererSystem.LoadTextureByIndex Config {0} Error", index);
        return nullptr;
    }
    const auto& entry = (*list)[static_cast<size_t>(index)];
    if (!entry) {
        LogService::LogWarning("TerrainRendererSystem.LoadTextureByIndex Config {0} Config Error", index);
        return nullptr;
    }
    render::TexturePtr texture = render::LoadBuiltinTexture("Terrain/" + entry->TextureName);
    if (!texture) {
        LogService::LogError("TerrainRendererSystem.LoadTextureByIndex Load {0}, {1} Failed", index,
                             entry->TextureName);
    }
    // Reached even when the texture failed to load, so the caller may get a null texture together
    // with the slot's tiling.
    horizontal = entry->Horizontal;
    vertical = entry->Vertical;
    return texture;
}

void QVTerrainRendererComponent::LoadTextureScaleByIndex(Node&, int32_t index, float& horizontal,
                                                         float& vertical) const {
    const QVTerrain* terrain = TerrainOf(*this);
    if (index < 0 || !terrain) return;
    const auto& list = terrain->TerrainMaterialConfig.MaterialConfigList;
    if (!list) {
        LogService::LogError("TerrainRendererSystem.LoadTextureScaleByIndex Config Error");
        return;
    }
    // An index past the end or an empty slot leaves the caller's values as they were, without a
    // log line. The size test has to come first, as it guards the element access.
    if (static_cast<size_t>(index) < list->size() && (*list)[static_cast<size_t>(index)]) {
        horizontal = (*list)[static_cast<size_t>(index)]->Horizontal;
        vertical = (*list)[static_cast<size_t>(index)]->Vertical;
    }
}

// Mesh brushes.

void QVTerrainMeshBrushesComponent::SetBrushSizes(std::optional<std::vector<int32_t>> sizes) {
    // The sizes are kept even if there is no material list yet; OnMaterialIds calls OnBrushSizes
    // again once it has built one.
    BrushSizes = std::move(sizes);
    OnBrushSizes();
}

void QVTerrainMeshBrushesComponent::OnBrushSizes() {
    const QVTerrain* terrain = TerrainOf(*this);
    // None and an empty list of sizes differ: none returns here and leaves the loaded brushes
    // alone, while an empty list destroys them and loads no others.
    if (!BrushSizes || !terrain || !terrain->TerrainMaterialConfig.MaterialConfigList) return;
    // Clears the library's brushes first, so that those of materials or sizes no longer listed do
    // not linger.
    VoxelithDLL::DestroyAllMeshBrushes();
    std::vector<std::string> names;
    for (const auto& entry : *terrain->TerrainMaterialConfig.MaterialConfigList) {
        if (!entry) continue;
        for (const std::string* name : {&entry->SmoothMesh, &entry->IrregularMesh, &entry->RegularMesh}) {
            // Materials may share a mesh name, and each name is loaded once. At most 24 slots with
            // 3 names each give 72, so a linear search will do.
            if (!name->empty() && std::ranges::find(names, *name) == names.end()) names.push_back(*name);
        }
    }
    const std::filesystem::path folder = ContentFolder() / "Voxelith" / "MeshBrush";
    for (const std::string& name : names) {
        // The numbers of BrushShape: 1 is the sphere and 2 the cube.
        for (int32_t shape : {1, 2}) {
            for (int32_t size : *BrushSizes) {
                // For the name "rock", shape 1 and size 5 this gives "rock_sphere_5". The file
                // adds ".mct", but the id is taken from the name without it.
                const std::string brush = TerrainDefine::GetMCTName(name, shape, size);
                const std::filesystem::path file = folder / (brush + ".mct");
                // A missing file is skipped without a log line, so a mesh may come in only some
                // shapes and sizes.
                if (std::filesystem::is_regular_file(file)) {
                    VoxelithDLL::CreateMeshBrush(TerrainDefine::GetMCTId(brush), file.string());
                }
            }
        }
    }
}

}  // namespace qv
