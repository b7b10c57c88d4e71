#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/render/asset.h"

namespace qv {

class QVEntity;

namespace render {
class Mesh;
}

/// The process-wide store of union meshes, shared by both worlds: a union object keeps only its union GUID, and the
/// store maps the GUID to the mesh's text (see UnionMeshText). Equal mesh texts share the GUID registered first, and
/// a union whose mesh falls apart keeps the meshes of its collider pieces as well.
class UnionMeshStore {
public:
    using MeshDatas = OrderedMap<std::string, std::string>;
    using SplitColliderDatas = OrderedMap<std::string, std::vector<std::string>>;

    /// Saved: GUID to mesh text.
    std::optional<MeshDatas> UnionMeshDatas;
    /// Saved: GUID to the mesh texts of its collider pieces, in piece order.
    std::optional<SplitColliderDatas> UnionMeshSplitColliderDatas;
    /// Not saved: mesh text to the GUID first registered for it in this process.
    std::optional<OrderedMap<std::string, std::string>> UnionGuidDatas;
    /// Not saved: GUID to its decoded collider pieces.
    std::optional<OrderedMap<std::string, std::vector<render::MeshPtr>>> UnionMeshSplitCollider;

    /// Takes in maps read from a scene file: entries of GUIDs that are present stay as they are.
    void MergeUnionMeshDatas(const std::optional<MeshDatas>& loaded);
    void MergeUnionMeshSplitColliderDatas(const std::optional<SplitColliderDatas>& loaded);
};

/// The facade through which unions, merging, uploads and scene loads reach the store.
namespace UnionMeshService {

/// The store, made empty on first use.
UnionMeshStore& Store();
/// Forgets the store at the end of a game: the next use starts an empty one.
void Clear();

UnionMeshStore::MeshDatas& TryInitMeshDatas();
OrderedMap<std::string, std::string>& TryInitGuidData();
UnionMeshStore::SplitColliderDatas& TryInitMeshSplitColliderDatas();
OrderedMap<std::string, std::vector<render::MeshPtr>>& TryInitMeshSplitCollider();

/// Stores the mesh text under the GUID and the GUID under the text, replacing earlier values; nothing without a text.
void AddUnionMesh(const std::string& guid, const std::optional<std::string>& meshData);
/// The mesh text stored for the GUID.
std::optional<std::string> GetUnionMesh(const std::string& guid);
/// The GUID that holds this mesh text from now on: one registered earlier for the same text, or `guid`, which then
/// gets it.
std::string CheckSameUnionGuid(const std::optional<std::string>& meshData, const std::string& guid);

/// Stores the meshes of the pieces of `mesh` that can serve as colliders. Throws std::logic_error when the GUID has
/// pieces already: callers ask FindMeshSplitColliderDatas first.
void AddUnionSplitMesh(const std::string& guid, const render::Mesh& mesh);
bool FindMeshSplitColliderDatas(const std::string& guid);
/// The decoded collider pieces, decoded once; null when the GUID has none. Throws DecodeError for a piece that
/// cannot be read, and then keeps nothing, so that the next call tries again.
const std::vector<render::MeshPtr>* GetUnionSplitMesh(const std::string& guid);

/// Registers the union meshes that a model carries from the resource store, before its unions are made.
void CheckUnionMeshData(QVEntity& entity);

/// Before a scene of the server world is saved: takes every union of that world into the store, its mesh text under
/// its union GUID unless the GUID has one, and the collider pieces of a union that falls apart from the mesh in the
/// memory cache, unless its GUID has pieces already.
void ProcessUnionMeshDataBeginSaveScene();

/// Keeps every mesh of the store, whichever entities are saved: a filter over the saved entities has nothing to take
/// away, since meshes are shared between unions and between worlds.
void FiltUnionMeshDatas(std::span<QVEntity* const> entities);

}  // namespace UnionMeshService

}  // namespace qv
