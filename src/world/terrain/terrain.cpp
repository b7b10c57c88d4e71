/*
 * Ties a map's terrain entity to its world. Waking claims the slot of the owner's world, wakes the
 * components and, outside the editor, starts the load; going to sleep gives the slot back. The
 * slots hold GUIDs, so a holder has to be resolved before it can be touched. In the editor,
 * linkData files the volume data under the terrain's GUID, and applyData finds it again when a
 * terrain with that GUID wakes.
 */
#include "world/terrain/terrain.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "world/settings/map_load_state.h"
#include "world/terrain/terrain_utility.h"
#include "world/terrain/volume_data.h"
#include "world/terrain/voxelith_dll.h"

namespace qv {

int32_t QVTerrain::s_nServerTerrain = -1;
int32_t QVTerrain::s_nClientTerrain = -1;

QVTerrain::QVTerrain() {
    IsCannotDestory = true;
}

void QVTerrain::Describe(ClassSchema& s) {
    s.Class("Terrain", QVTerrainIndex);
}

std::map<int32_t, QVTerrain::SaveData>& QVTerrain::linkedData() {
    static std::map<int32_t, SaveData> data;
    return data;
}

void QVTerrain::ClearLinkData() {
    linkedData().clear();
}

// Returns the slot's address so that callers can both compare and write it; null means the owner
// has no slot and the one-terrain rule is skipped.
int32_t* QVTerrain::SlotOf(int32_t owner) {
    if (owner == SERVER_OWNER) return &s_nServerTerrain;
    if (owner == CLIENT_OWNER) return &s_nClientTerrain;
    return nullptr;
}

void QVTerrain::Awake() {
    if (int32_t* slot = SlotOf(owner); slot && *slot != GetGuid()) {
        if (*slot != -1) {
            // The slot is written only after this call, because a terrain that falls asleep while
            // it still holds the slot resets it to -1.
            if (QVEntity* other = Resolve(*slot); other && other != this) other->Destroy();
        }
        // The newcomer takes the slot, so that a third terrain finds it and removes this one in turn.
        *slot = GetGuid();
    }
    QVBasePrimitive::Awake();
    applyData();
    IsSecondaryService = true;
    TerrainMaterialConfig.Awake();
    TerrainPhysicalMaterial.Awake();
    AddEventRegist(EventTypeQVEntitySceneChanged, [this] { OnQVEntitySceneChanged(); });
    if (!CoreFunction::IsServerAppType()) TerrainRenderer.Awake();
    TerrainUtility::SetActiveTerrain(owner, this);

    const QVAppService& app = QVAppService::sharedInstance();
    if (app.IsStudioAppType()) {
        // A terrain of the editor's own world would be set up from the volume data that terrain-editing tools share.
        // The editor has no such tools, so its world shows no terrain; a client of the editor only says that its
        // terrain starts.
        if (owner == CLIENT_OWNER && app.IsStudioClient()) {
            AppEventDispatcher::instance().Dispatch(AppEventID::LoadTerrainFromQVTerrain);
        }
    } else {
        MapLoadState::Get().g_curTerrainShcedule = 0;
        TerrainUtility::StartLoadTerrain(owner, MapLoadState::Get().MapPath);
    }
}

void QVTerrain::Asleep() {
    QVBasePrimitive::Asleep();
    // Only the holder empties the slot: once terrain 7 has replaced terrain 5, the slot reads 7
    // and 5 falling asleep leaves it alone.
    if (int32_t* slot = SlotOf(owner); slot && *slot == GetGuid()) *slot = -1;
}

void QVTerrain::OnRemove() {
    // Goes before the base class's removal, since it does nothing once the entity has no node.
    TerrainVolume.OnRemove();
    ClearLinkData();
    QVBasePrimitive::OnRemove();
}

void QVTerrain::linkData() {
    if (!CoreFunction::IsStudioAppType()) return;
    linkedData()[GetGuid()] = {TerrainVolume.Data, TerrainVolume.RelativePath(), TerrainVolume.Path(),
                               TerrainVolume.WritePermissions()};
}

void QVTerrain::applyData() {
    const auto saved = linkedData().find(GetGuid());
    if (saved == linkedData().end()) return;
    // A copy of the shared pointer, so the data stays alive even if its table entry goes during
    // the set-up.
    const std::shared_ptr<TerrainVolumeData> data = saved->second.TerrainVolumeData;
    if (!data) return;
    TerrainUtility::SetupTerrain(*this, data, data->scenePath, false);
    if (const auto handle = data->volumeHandle()) {
        VoxelithDLL::MarkAsModified(*handle, VoxelithDLL::GetEnclosingRegion(*handle));
    }
}

void QVTerrain::OnQVEntitySceneChanged() {
    childsList.clear();
    Node* node = GetGameObject();
    if (!node) return;
    const bool shown = owner == QVEntityManager::CurSceneType();
    // Inactive children are included, or one activated later would still have the setting of an
    // earlier scene.
    for (render::MeshRenderer* drawn : node->GetComponentsInChildren<render::MeshRenderer>(Inactive::Include)) {
        childsList.emplace_back(drawn);
        drawn->SetEnabled(shown);
    }
}

}  // namespace qv
