/*
 * Turns two meshes into solids, runs one boolean operation on them and converts the result back to
 * a mesh with colours. build does the preparation at construction: it settles the material source
 * and vertex colours, places the solids by their matrices and creates the modeller where the type
 * and operation call for it. ApplyCSG then asks that modeller for the result and passes the solid
 * to GenerateMesh.
 */
#include "engine/geometry/csg_operation.h"

#include <fmt/format.h>

#include <limits>

#include "engine/base/console.h"

namespace qv::geometry {

CSGOperation::CSGOperation(const CsgMesh* object1, const CsgMesh* object2, CSGType type, OperatorType operation,
                           Color color1, Color color2)
    : csgType_(type), operation_(operation), color1_(color1), color2_(color2) {
    build(object1, object2);
}

void CSGOperation::build(const CsgMesh* object1, const CsgMesh* object2) {
    // A mesh without vertices, such as what is left when a cut takes everything away, is no solid to the modeller.
    if (object1 != nullptr && object1->positions.empty()) object1 = nullptr;
    if (object2 != nullptr && object2->positions.empty()) object2 = nullptr;
    // A missing second mesh still lets the first become solid1_, but no modeller is made, so
    // ApplyCSG returns nothing.
    if (object1 == nullptr || object2 == nullptr) {
        console::Error("No mesh filter to get vertices from.");
        if (object1 == nullptr) return;
    }
    if (object1->hasMaterial) materialSource_ = 0;
    std::vector<Color> colors1 = object1->colors;
    if (colors1.empty()) colors1.assign(object1->positions.size(), color1_);
    if (object2 == nullptr) {
        solid1_.emplace(object1->positions, object1->triangles, object1->uvs, colors1, object1->localToWorld);
        return;
    }
    // 0 stands for the first object and 1 for the second, which counts only when the first has no
    // material.
    if (materialSource_ < 0 && object2->hasMaterial) materialSource_ = 1;

    // What is cut away takes the colour of the first object where it touches it, so that the cut looks like it.
    const bool difference = csgType_ == CSGType::SolidraKernel && operation_ == OperatorType::Difference;
    const auto cutColor = [&](Vector3 position) {
        return object1->colors.empty() ? color1_ : SetDiffColor(object1->colors, object1->positions, position);
    };
    std::vector<Color> colors2 = object2->colors;
    if (colors2.empty()) {
        for (const Vector3 position : object2->positions) colors2.push_back(difference ? cutColor(position) : color2_);
    } else if (difference) {
        // Both sizes limit the loop, as the colour list may be shorter or longer than the
        // positions.
        for (size_t i = 0; i < colors2.size() && i < object2->positions.size(); ++i)
            colors2[i] = cutColor(object2->positions[i]);
    }

    solid1_.emplace(object1->positions, object1->triangles, object1->uvs, colors1, object1->localToWorld);
    Matrix4x4 matrix2 = object2->localToWorld;
    // matrix2 is a copy, so the caller's mesh keeps its placement. An unrotated scale of 1 becomes
    // 1.001, which moves a corner at 0.5 to 0.5005.
    if (operation_ == OperatorType::Difference) {
        // The subtracted solid is made a little larger, so that faces flush with the first are cut clean away.
        for (int axis = 0; axis < 3; ++axis) matrix2(axis, axis) += 0.001f;
    }
    solid2_.emplace(object2->positions, object2->triangles, object2->uvs, colors2, matrix2);
    // This condition must stay in step with kernelBuiltIn in ApplyCSG; a combination accepted only
    // there would find no modeller and give no result.
    if (csgType_ == CSGType::SolidraKernel || (csgType_ == CSGType::Carve && operation_ != OperatorType::Difference))
        modeller_.emplace(*solid1_, *solid2_);
}

Color CSGOperation::SetDiffColor(std::span<const Color> colors, std::span<const Vector3> positions, Vector3 position) {
    size_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < positions.size(); ++i) {
        const float distance = Vector3::Distance(positions[i], position);
        // The strict comparison keeps the first of equally near positions. If the nearest one has
        // no colour, a default Color is returned.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest < colors.size() ? colors[nearest] : Color{};
}

std::optional<CsgResult> CSGOperation::ApplyCSG() {
    const bool kernelBuiltIn =
        csgType_ == CSGType::SolidraKernel || (csgType_ == CSGType::Carve && operation_ != OperatorType::Difference);
    if (!kernelBuiltIn) {
        // The counter moves on here too, although no result takes the number.
        ++operaCounter_;
        return std::nullopt;
    }
    // An input without a mesh makes no operation at all.
    if (!modeller_) return std::nullopt;
    Solid result;
    std::string pattern;
    switch (operation_) {
        case OperatorType::Difference:
            result = modeller_->GetDifference();
            pattern = "反向零件{}";
            break;
        case OperatorType::Intersection:
            result = modeller_->GetIntersection();
            pattern = "相交零件{}";
            break;
        case OperatorType::Union:
            // Solids whose bounds do not meet leave a union of separate pieces. The flag has to be
            // set before GenerateMesh, which sorts the mesh when it is true.
            spliteMesh_ = !SolidraBound(solid1_->Vertices()).Overlap(SolidraBound(solid2_->Vertices()));
            result = modeller_->GetUnion();
            pattern = "合并对象{}";
            break;
    }
    CsgResult made;
    // The pattern is chosen at run time, so fmt needs fmt::runtime to accept it. With the counter
    // at 3, a union is named 合并对象3 and the counter goes to 4.
    made.name = fmt::format(fmt::runtime(pattern), operaCounter_++);
    made.csgObject.AssignSolid(std::move(result));
    made.materialSource = materialSource_;
    // The solid is read back from csgObject because result has been moved from.
    CSGEngineObject::GenerateMesh(made.csgObject.GetSolid(), spliteMesh_, made.mesh, made.colors);
    return made;
}

void CSGObject::GenerateSolid(const CsgMesh* mesh) {
    // On null the solid held so far stays in place.
    if (mesh == nullptr) {
        console::Error("No mesh filter to get vertices from.");
        return;
    }
    solidObject_ = Solid(mesh->positions, mesh->triangles, mesh->uvs, mesh->colors, mesh->localToWorld);
}

void CSGEngineObject::GenerateMesh(const Solid& solid, bool sortMesh, TriangleMesh& mesh, std::vector<Color>& colors) {
    mesh.name = "GenerateMesh";
    // The output lists are cleared or replaced, so the same mesh and colours can be passed in
    // again.
    mesh.positions.clear();
    for (const DVector3& p : solid.Vertices())
        mesh.positions.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    mesh.triangles = solid.getIndices();
    // Sorting needs both the positions and the triangles, so it comes after they are filled.
    if (sortMesh) MeshUtils::SortMesh(mesh.positions, mesh.triangles);
    colors.clear();
    // Alpha is set to 1, whatever the inputs carried.
    for (const Color& color : solid.Colors()) colors.push_back(color.WithAlpha(1));
}

TriangleMesh CSGEngineObject::GenerateMesh2(std::span<const Vector3> positions, std::span<const int32_t> indices) {
    return {.positions = {positions.begin(), positions.end()}, .triangles = {indices.begin(), indices.end()}};
}

}  // namespace qv::geometry
