/*
 * Builds one union entity out of selected parts by constructive solid geometry. Merge splits the
 * selection into positive and negative parts, checks the expected work, unites the positive meshes
 * in world space one after another and cuts the negative ones from the result. The mesh is then
 * centred, stored under the entity's guid and set on a new or existing union together with records
 * of the parts. A running count of triangle pairs bounds the work and ends it with an exception.
 * The world stays untouched until the final mesh is known to have a size.
 */
#include "world/modelling/model_merge.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_mesh_text.h"
#include "world/modelling/union_operation.h"
#include "world/parts/base_part.h"
#include "world/parts/meshes/mesh_system.h"

namespace qv::ModelMerge {
namespace {

using geometry::CSGOperation;

constexpr int32_t kUnionNameText = 1113;
constexpr int32_t kNegativeNameText = 1114;
constexpr Vector3 kNegativeColor{0.7f, 0, 0};
constexpr float kNegativeTransparency = 0.22f;

QVScenePrimitive* PrimitiveOf(QVEntity* entity) {
    return entity && entity->IsKindOf(QVScenePrimitiveIndex) ? static_cast<QVScenePrimitive*>(entity) : nullptr;
}

bool IsNegative(const QVScenePrimitive& part) {
    const QVUnionMeshNegateComponent* negation = part.UnionMeshNegate.IfMade();
    return negation && negation->Enable();
}

/// The part's mesh in its own space, with where its node stands; nothing for a part without a node or a mesh.
std::optional<geometry::CsgMesh> MeshOf(const QVScenePrimitive& part) {
    const Node* node = part.GetGameObject();
    const render::MeshPtr& mesh = part.MeshRender.Mesh();
    if (!node || !mesh) return std::nullopt;
    const render::Geometry& geometry = mesh->GetGeometry();
    geometry::CsgMesh read{.positions = geometry.positions,
                           .uvs = geometry.uvs,
                           .colors = geometry.colors,
                           .localToWorld = node->LocalToWorld(),
                           .hasMaterial = true};
    for (const uint32_t index : geometry.Triangles()) read.triangles.push_back(static_cast<int32_t>(index));
    return read;
}

/// The part's mesh taken to world space by its node's world position, rotation and scale.
geometry::CsgMesh InWorld(const QVScenePrimitive& part, geometry::CsgMesh mesh) {
    const Node& node = *part.GetGameObject();
    const Matrix4x4 placement = Matrix4x4::TRS(node.Position(), node.Rotation(), node.WorldScale());
    for (Vector3& position : mesh.positions) position = placement.MultiplyPoint(position);
    // The positions now hold the placement, so the matrix must become the identity or it would
    // apply twice.
    mesh.localToWorld = Matrix4x4::Identity();
    return mesh;
}

// The result is taken to be in world space already, as the base mesh was, so it gets no placement
// of its own. It carries no texture coordinates.
geometry::CsgMesh FromResult(const geometry::CsgResult& result) {
    return {.positions = result.mesh.positions,
            .triangles = result.mesh.triangles,
            .colors = result.colors,
            .localToWorld = Matrix4x4::Identity(),
            .hasMaterial = true};
}

// Zero for a part without a node or mesh, the same parts for which MeshOf gives nothing, so both
// ways of charging agree on them.
size_t TrianglesOf(const QVScenePrimitive& part) {
    const render::MeshPtr& mesh = part.MeshRender.Mesh();
    return part.GetGameObject() && mesh ? mesh->GetGeometry().Triangles().size() / 3 : 0;
}

[[noreturn]] void RefuseWork() {
    throw std::length_error(fmt::format("the union is too large: its parts would meet more than {} pairs of triangles",
                                        UnionSettings().maxTrianglePairs));
}

/// Counts the pairs of triangles that one operation of `made` triangles with `next` meets, refusing the one that would
/// pass the bound.
void Charge(uint64_t& work, size_t made, size_t next) {
    const uint64_t limit = UnionSettings().maxTrianglePairs;
    const uint64_t pairs = uint64_t{made} * next;
    // Dividing back reveals a product that wrapped around 64 bits, which could otherwise look
    // small enough to pass.
    if (made != 0 && pairs / made != next) RefuseWork();
    // Compares with what is left instead of adding, so the sum can't overflow, and the minimum
    // keeps the subtraction from going below zero if the limit was lowered meanwhile. With a limit
    // of 1000 and 400 used, 20 by 30 triangles just pass and 20 by 31 are refused.
    if (pairs > limit - std::min(work, limit)) RefuseWork();
    work += pairs;
}

/// Replaces `base` by the result of one operation with `part`; a failed operation leaves it as it was.
void Apply(WorldMesh& base, const QVScenePrimitive& part, CSGOperation::OperatorType operation, Color color,
           bool* split, uint64_t& work) {
    const std::optional<geometry::CsgMesh> other = MeshOf(part);
    // Charged by the base's present size, before the operation runs, as earlier results may have
    // more triangles than their inputs.
    Charge(work, base.mesh.triangles.size() / 3, other ? other->triangles.size() / 3 : 0);
    CSGOperation csg(&base.mesh, other ? &*other : nullptr, CSGOperation::CSGType::SolidraKernel, operation, color,
                     ColorOf(part));
    const std::optional<geometry::CsgResult> result = csg.ApplyCSG();
    if (split && csg.SpliteMesh()) *split = true;
    // Comes after the last use of `csg`, which was given a pointer to this mesh.
    if (result) base.mesh = FromResult(*result);
}

// `positions` must not be empty, as the first one seeds both corners.
Bounds BoundsOf(const std::vector<Vector3>& positions) {
    Vector3 min = positions.front(), max = positions.front();
    for (const Vector3& p : positions) {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    return Bounds::FromMinMax(min, max);
}

UnionMeshPartInfo RecordOf(QVScenePrimitive& part, Vector3 centre) {
    QVEntity* const alone[] = {&part};
    // Placed relative to the union's centre: a part at x 12 in a union centred at x 10 is recorded
    // at x 2.
    const Matrix4x4 placement = Matrix4x4::TRS(part.Transform.WorldPosition() - centre, part.Transform.WorldRotation(),
                                               part.Transform.GetDerivedLocalScale(Coordinate::World));
    return {.EntityData = QVEntitySerializer::EntityArrayToBytes(alone, true),
            .tranform = placement,
            .cmdTreeId = part.CmdTreeId,
            .Guid = part.GetGuid()};
}

render::MeshPtr MeshFrom(const geometry::CsgMesh& merged) {
    render::Geometry geometry;
    geometry.positions = merged.positions;
    geometry.colors = merged.colors;
    geometry.subMeshes.emplace_back(merged.triangles.begin(), merged.triangles.end());
    geometry.RecalculateNormals();
    return std::make_shared<render::Mesh>(std::move(geometry), "Merge");
}

}  // namespace

UnionLimits& UnionSettings() {
    static UnionLimits limits;
    return limits;
}

// Estimates the work from the input meshes alone, so that a selection that is too large fails
// before any operation runs. Three parts of 12 triangles cost 12 by 12 and then 24 by 12, 432
// pairs in all. The real operations are charged again with their actual sizes.
void RequireBoundedWork(std::span<QVEntity* const> entities) {
    // Positive parts are united in turn, and the negative ones then cut from the result: either way each operation
    // meets what came before it.
    uint64_t work = 0;
    size_t made = 0;
    for (const bool negative : {false, true}) {
        for (QVEntity* entity : entities) {
            const QVScenePrimitive* part = PrimitiveOf(entity);
            if (!part || IsNegative(*part) != negative) continue;
            const size_t triangles = TrianglesOf(*part);
            if (made != 0) Charge(work, made, triangles);
            made += triangles;
        }
    }
}

Color ColorOf(const QVScenePrimitive& part) {
    const Vector3 rgb = part.Material.Color();
    return {rgb.x, rgb.y, rgb.z, part.Material.Transparency() * part.Material.LocalTransparencyFactor()};
}

// One part is enough, while unions alone need at least two; a null or another kind ahead of the
// first part refuses the selection.
bool IsSelectObjsCanUnion(std::span<QVEntity* const> entities) {
    if (entities.empty()) return false;
    for (const QVEntity* entity : entities) {
        if (!entity) return false;
        // The first part settles it; what follows it is not looked at.
        if (entity->IsKindOf(QVPartIndex)) return true;
        if (!entity->IsKindOf(QVUnionOperationIndex)) return false;
    }
    return entities.size() >= 2;
}

namespace {

// The first part with a node and a mesh becomes the base and gives its colour; later parts are
// united into it in turn. `split` is only ever raised here, so the caller has to clear it first,
// and `work` runs on from the caller's count. Gives nothing when no part has a mesh.
std::optional<WorldMesh> UnionCounted(std::span<QVEntity* const> entities, bool& split, Color& color, uint64_t& work) {
    color = Color::White();
    std::optional<WorldMesh> base;
    for (QVEntity* entity : entities) {
        const QVScenePrimitive* part = PrimitiveOf(entity);
        if (!part || !part->GetGameObject()) continue;
        if (base) {
            Apply(*base, *part, CSGOperation::OperatorType::Union, color, &split, work);
        } else if (std::optional<geometry::CsgMesh> mesh = MeshOf(*part)) {
            base = WorldMesh{InWorld(*part, std::move(*mesh))};
            color = ColorOf(*part);
        }
    }
    return base;
}

}  // namespace

// Counts its work from zero and makes no estimate beforehand, so a union that is too large throws
// partway through.
std::optional<WorldMesh> Union(std::span<QVEntity* const> entities, bool& split, Color& color) {
    uint64_t work = 0;
    return UnionCounted(entities, split, color, work);
}

// Gives null for a selection that can't be united, an empty or sizeless result, or an unknown
// target guid; a `targetGuid` of -1 asks for a new entity.
QVUnionOperation* Merge(std::span<QVEntity* const> entities, int32_t targetGuid, int32_t owner) {
    if (!IsSelectObjsCanUnion(entities)) return nullptr;

    std::vector<QVEntity*> positive, negative;
    for (QVEntity* entity : entities) {
        QVScenePrimitive* part = PrimitiveOf(entity);
        if (!part || !(part->IsKindOf(QVBasePartIndex) || part->IsKindOf(QVUnionOperationIndex))) continue;
        (IsNegative(*part) ? negative : positive).push_back(part);
    }

    std::vector<QVEntity*> selected = positive;
    selected.insert(selected.end(), negative.begin(), negative.end());
    RequireBoundedWork(selected);
    bool split = false;
    Color color;
    uint64_t work = 0;
    std::optional<WorldMesh> merged = UnionCounted(positive, split, color, work);
    bool allNegative = false;
    if (!negative.empty()) {
        // Without a positive mesh there is nothing to cut, so the negative parts are united
        // instead and the union itself is flipped at the end.
        if (!merged) {
            merged = UnionCounted(negative, split, color, work);
            allNegative = true;
        } else {
            for (QVEntity* entity : negative) {
                // Once a cut has taken everything away there is nothing left to cut: the result is empty.
                if (merged->mesh.positions.empty()) break;
                const QVScenePrimitive* cutter = PrimitiveOf(entity);
                if (cutter && cutter->GetGameObject())
                    Apply(*merged, *cutter, CSGOperation::OperatorType::Difference, color, nullptr, work);
            }
        }
    }
    // Checked before an entity is made, so a merge that comes to nothing leaves none behind.
    if (!merged || merged->mesh.positions.empty()) return nullptr;
    const Bounds bounds = BoundsOf(merged->mesh.positions);
    const Vector3 size = bounds.Size();
    if (size == Vector3{}) return nullptr;

    QVUnionMeshComponent::PartInfos records{std::in_place};
    for (QVEntity* entity : entities) {
        if (QVScenePrimitive* part = PrimitiveOf(entity)) records->push_back(RecordOf(*part, bounds.center));
    }

    // The mesh is centred on the union's own origin.
    for (Vector3& position : merged->mesh.positions) position = position + (Vector3{} - bounds.center);
    const render::MeshPtr mesh = MeshFrom(merged->mesh);
    const std::string meshData = UnionMeshText(*mesh);

    QVEntity* first = positive.empty() ? negative.front() : positive.front();
    QVUnionOperation* made = nullptr;
    if (targetGuid == -1) {
        made = &GeneratedEntity(*first);
    } else {
        // An owner of -1 stands for the owner of the first part.
        made = QVEntityManager::GetQVEntityByGuid<QVUnionOperation>(targetGuid, owner == -1 ? first->owner : owner);
        if (!made) return nullptr;
    }

    const std::string guid = std::to_string(made->GetGuid());
    UnionMeshService::AddUnionMesh(guid, meshData);
    if (split && !UnionMeshService::FindMeshSplitColliderDatas(guid)) UnionMeshService::AddUnionSplitMesh(guid, *mesh);

    made->UnionMesh.MeshData.Set(meshData);
    made->UnionMesh.PartInfoes.Set(records);
    made->UnionMesh.SplitMesh.Set(split);
    made->Transform.SetDerivedLocalScale(size, Coordinate::Local);
    MeshSystem::SetMeshSize(*made, size, true);
    if (QVEntity* workspace = CoreFunction::GetWorkSpaceEntity(made->owner)) made->SetParent(workspace);
    if (allNegative) FlipPartNegate(made);
    return made;
}

QVUnionOperation& GeneratedEntity(QVEntity& base) {
    auto& made = MakeEntity<QVUnionOperation>(base.owner);
    made.EnterWorld();
    const QVScenePrimitive* part = PrimitiveOf(&base);
    if (part) part->PhysicsProperty.Clone(made.PhysicsProperty);
    made.OnUpgradPartinfo();
    made.SetName(LanguageUtils::GetLanguage(kUnionNameText));
    made.Info.ClassNameIndex.Set(QVUnionOperationIndex);
    if (part) part->Material.Clone(made.Material);
    // Set after the clone, which could otherwise bring in the base's own value. The merged mesh
    // carries its colours in the vertices.
    made.Material.VertexColor.Set(true);
    return made;
}

// A toggle: one call stores name, colour and transparency and puts on the negative look, the next
// one puts them back. Null and entities that aren't primitives are skipped.
void FlipPartNegate(QVEntity* entity) {
    QVScenePrimitive* part = PrimitiveOf(entity);
    if (!part) return;
    QVUnionMeshNegateComponent& negation = part->UnionMeshNegate.Get();
    QVMaterialComponent& material = part->Material;
    if (negation.Enable()) {
        negation.Enable.Set(false);
        part->SetName(negation.OldEntityName());
        part->Info.ClassNameIndex.Set(part->GetClassNameIndex());
        material.Color.Set(negation.OldMaterialColor());
        material.Transparency.Set(negation.OldMaterialTransparency());
        return;
    }
    // Stored before anything is overwritten; any later, the red and the 0.22 would be saved as the
    // original.
    negation.OldEntityName.Set(part->Name());
    negation.OldClassNameIndex.Set(part->Info.ClassNameIndex());
    negation.OldMaterialColor.Set(material.Color());
    negation.OldMaterialTransparency.Set(material.Transparency());
    negation.Enable.Set(true);
    part->SetName(LanguageUtils::GetLanguage(kNegativeNameText));
    part->Info.ClassNameIndex.Set(QVNegateOperationIndex);
    material.Color.Set(kNegativeColor);
    material.Transparency.Set(kNegativeTransparency);
}

void Division(std::span<QVEntity* const> entities) {
    // An entity that is listed twice is flipped back to where it was.
    for (QVEntity* entity : entities) FlipPartNegate(entity);
}

}  // namespace qv::ModelMerge
