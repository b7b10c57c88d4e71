/*
 * Keeps one store of union meshes for the process and moves meshes in and out of it. Mesh texts
 * enter by scene file merges, which keep present entries, or by AddUnionMesh, which replaces them,
 * and a reverse map from text to GUID lets equal meshes share a GUID. Collider pieces are split
 * off and stored as text, then decoded on first request into a second map that is not saved.
 * Before a save, the unions of the server world are walked to fill in what the store lacks.
 */
#include "world/modelling/union_mesh_service.h"

#include <memory>
#include <stdexcept>

#include "core/object_model/entity_manager.h"
#include "engine/geometry/mesh_utils.h"
#include "engine/render/mesh.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/game_resource_manager.h"
#include "world/modelling/union_mesh_text.h"
#include "world/modelling/union_operation.h"
#include "world/parts/containers/model.h"

namespace qv {

namespace {

std::unique_ptr<UnionMeshStore>& TheStore() {
    static std::unique_ptr<UnionMeshStore> store;
    return store;
}

// A map read from a file joins the present one: entries of GUIDs that are present stay as they are.
template <class Map>
void Merge(std::optional<Map>& present, const std::optional<Map>& loaded) {
    // Merging the store's own map into itself would change nothing, and would walk the map while
    // calling TryAdd on it.
    if (!loaded || (present && &*loaded == &*present)) return;
    if (!present) {
        present = *loaded;
        return;
    }
    // With {5: A} present and {5: B, 6: C} loaded, the result is {5: A, 6: C}.
    for (const auto& [guid, value] : *loaded) present->TryAdd(guid, value);
}

geometry::TriangleMesh ToTriangles(const render::Mesh& mesh) {
    geometry::TriangleMesh triangles{.positions = mesh.GetGeometry().positions};
    for (const uint32_t index : mesh.GetGeometry().Triangles())
        triangles.triangles.push_back(static_cast<int32_t>(index));
    return triangles;
}

render::Mesh ToMesh(const geometry::TriangleMesh& piece) {
    render::Geometry geometry;
    geometry.positions = piece.positions;
    geometry.subMeshes.emplace_back(piece.triangles.begin(), piece.triangles.end());
    // ToTriangles passes on positions and triangles only, so a piece comes without normals and
    // they are computed anew from its own faces.
    geometry.RecalculateNormals();
    return render::Mesh(std::move(geometry), piece.name);
}

}  // namespace

void UnionMeshStore::MergeUnionMeshDatas(const std::optional<MeshDatas>& loaded) {
    Merge(UnionMeshDatas, loaded);
}

void UnionMeshStore::MergeUnionMeshSplitColliderDatas(const std::optional<SplitColliderDatas>& loaded) {
    Merge(UnionMeshSplitColliderDatas, loaded);
}

namespace UnionMeshService {

UnionMeshStore& Store() {
    std::unique_ptr<UnionMeshStore>& store = TheStore();
    if (!store) store = std::make_unique<UnionMeshStore>();
    return *store;
}

void Clear() {
    // References from Store and the TryInit functions, and pointers from GetUnionSplitMesh, point
    // into the store and must not be used after this.
    TheStore().reset();
}

UnionMeshStore::MeshDatas& TryInitMeshDatas() {
    auto& map = Store().UnionMeshDatas;
    if (!map) map.emplace();
    return *map;
}

OrderedMap<std::string, std::string>& TryInitGuidData() {
    auto& map = Store().UnionGuidDatas;
    if (!map) map.emplace();
    return *map;
}

UnionMeshStore::SplitColliderDatas& TryInitMeshSplitColliderDatas() {
    auto& map = Store().UnionMeshSplitColliderDatas;
    if (!map) map.emplace();
    return *map;
}

OrderedMap<std::string, std::vector<render::MeshPtr>>& TryInitMeshSplitCollider() {
    auto& map = Store().UnionMeshSplitCollider;
    if (!map) map.emplace();
    return *map;
}

void AddUnionMesh(const std::string& guid, const std::optional<std::string>& meshData) {
    if (!meshData) return;
    TryInitMeshDatas()[guid] = *meshData;
    // The merges from scene files do not fill this reverse map, so a text that came in only that
    // way is not matched by CheckSameUnionGuid.
    TryInitGuidData()[*meshData] = guid;
}

std::optional<std::string> GetUnionMesh(const std::string& guid) {
    const auto& map = Store().UnionMeshDatas;
    if (!map) return std::nullopt;
    const std::string* found = map->Find(guid);
    return found ? std::optional(*found) : std::nullopt;
}

std::string CheckSameUnionGuid(const std::optional<std::string>& meshData, const std::string& guid) {
    // Without a text there is nothing to compare or store. Registering an empty one would make all
    // unions without a mesh share one GUID.
    if (!meshData || meshData->empty()) return guid;
    // If text T is registered under "12", a call with T and "15" returns "12" and stores nothing
    // under "15"; the caller must go on with the returned GUID.
    if (const std::string* registered = TryInitGuidData().Find(*meshData)) return *registered;
    AddUnionMesh(guid, meshData);
    return guid;
}

void AddUnionSplitMesh(const std::string& guid, const render::Mesh& mesh) {
    UnionMeshStore::SplitColliderDatas& datas = TryInitMeshSplitColliderDatas();
    if (datas.Contains(guid)) throw std::logic_error("the union " + guid + " has collider pieces already");
    const geometry::TriangleMesh whole = ToTriangles(mesh);
    std::vector<std::string> pieces;
    for (const geometry::TriangleMesh& piece :
         geometry::MeshUtils::CheckSplitMesh(geometry::MeshUtils::SplitMesh(&whole)))
        pieces.push_back(UnionMeshText(ToMesh(piece)));
    // Added only after every piece has become text, so a failure on the way leaves no partial
    // entry that would count as present. The list may be empty when no piece qualifies.
    datas.TryAdd(guid, std::move(pieces));
}

bool FindMeshSplitColliderDatas(const std::string& guid) {
    const auto& map = Store().UnionMeshSplitColliderDatas;
    return map && map->Contains(guid);
}

// Callers must tell null, where the GUID has no entry, from an empty list, where it has an entry
// without pieces.
const std::vector<render::MeshPtr>* GetUnionSplitMesh(const std::string& guid) {
    auto& decoded = TryInitMeshSplitCollider();
    // Once decoded, the pieces are served from here without looking at the texts again.
    if (const auto* found = decoded.Find(guid)) return found;
    const auto& datas = Store().UnionMeshSplitColliderDatas;
    const std::vector<std::string>* texts = datas ? datas->Find(guid) : nullptr;
    if (!texts) return nullptr;
    std::vector<render::MeshPtr> meshes;
    for (const std::string& text : *texts) meshes.push_back(ReadUnionMeshText(text));
    decoded.TryAdd(guid, std::move(meshes));
    return decoded.Find(guid);
}

void CheckUnionMeshData(QVEntity& entity) {
    const auto* model = dynamic_cast<QVModel*>(&entity);
    if (!model) return;
    const QVUnionMeshDataUpload::Meshes& carried = model->UnionMeshDataUpload.UnionMeshDatas();
    if (!carried) return;
    // This replaces texts already stored for the same GUIDs, unlike the merges from a scene file.
    // A GUID carried without a text is passed over by AddUnionMesh.
    for (const auto& [guid, meshData] : *carried) AddUnionMesh(guid, meshData);
}

void ProcessUnionMeshDataBeginSaveScene() {
    UnionMeshStore::MeshDatas& datas = TryInitMeshDatas();
    for (const GuidIndex::Entry& entry : QVEntityManager::GetAllQVEntity(1)) {
        const QVUnionOperation* made = entry.entity ? entry.entity->As<QVUnionOperation>() : nullptr;
        if (!made) continue;
        const std::string& guid = made->UnionMesh.Guid();
        datas.TryAdd(guid, made->UnionMesh.MeshData());
        const auto& pieces = Store().UnionMeshSplitColliderDatas;
        // AddUnionSplitMesh throws for a GUID that has pieces. Of two unions sharing "12", the
        // first may add them and the second must be skipped here, or the save would break off.
        if (!made->UnionMesh.SplitMesh() || !pieces || pieces->Contains(guid)) continue;
        // Only the memory cache is asked: a union whose mesh is not in it gets no pieces in this
        // pass.
        if (const MeshDataPtr cached = GameResourceManager::Instance().GetQVAssetFromCache(guid).As<MeshData>())
            AddUnionSplitMesh(guid, *cached->mesh);
    }
}

void FiltUnionMeshDatas(std::span<QVEntity* const>) {}

}  // namespace UnionMeshService

}  // namespace qv
