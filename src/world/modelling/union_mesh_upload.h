#pragma once

#include <optional>
#include <string>

#include "engine/base/ordered_map.h"

namespace qv {

class QVEntity;

/// Gathering the union meshes that must travel with an uploaded entity.
namespace UnionMeshService {

/// From a union GUID to its mesh text; none for a GUID whose mesh the store does not hold.
using UploadMeshes = OrderedMap<std::string, std::optional<std::string>>;

/// The meshes of the entity's own union, and of the unions below it, including those kept only in the part
/// records of those unions.
UploadMeshes OnEntityPreUpLoad(QVEntity& entity);
/// Adds the entity's own union mesh, unless the map has its GUID.
void SetMeshData(const QVEntity& entity, UploadMeshes& meshes);
/// CollectUMesh for every descendant, depth first.
void CollectChildUMesh(QVEntity& entity, UploadMeshes& meshes);
/// The entity's own union mesh and those in its part records.
void CollectUMesh(QVEntity& entity, UploadMeshes& meshes);

}  // namespace UnionMeshService

}  // namespace qv
