#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/geometry/boolean_modeller.h"
#include "engine/geometry/mesh_utils.h"

namespace qv::geometry {

/// What the bridge reads of one input object: its mesh, in the object's own space, and where the object stands.
struct CsgMesh {
    std::vector<Vector3> positions;
    std::vector<int32_t> triangles;
    std::vector<Vector2> uvs;   ///< The first channel; may be empty.
    std::vector<Color> colors;  ///< One a vertex, or empty.
    Matrix4x4 localToWorld;
    bool hasMaterial = false;  ///< The object's renderer has a material to hand on.
};

/// The solid kept with an object that a boolean operation made, or read from an object's own mesh.
class CSGObject {
public:
    /// The solid of the object's mesh in world space, its colours as they are; without a mesh, the console error
    /// "No mesh filter to get vertices from." and the solid stays as it was.
    void GenerateSolid(const CsgMesh* mesh);
    void AssignSolid(Solid solid) { solidObject_ = std::move(solid); }
    const Solid& GetSolid() const { return solidObject_; }

private:
    Solid solidObject_;
};

/// The mesh that one operation made: positions, triangles and opaque vertex colours, without texture coordinates.
struct CsgResult {
    std::string name;
    TriangleMesh mesh;
    std::vector<Color> colors;
    /// Holds the result in double precision, as the modeller gave it.
    CSGObject csgObject;
    /// 0 or 1: whose material the result is drawn with; -1 when neither input had one.
    int materialSource = -1;
};

/// One boolean operation between two meshes that stand in the world: each is taken to world space as a solid, the
/// modeller runs, and its result becomes a mesh again. The caller places the mesh in its scene.
class CSGOperation {
public:
    enum class CSGType : int32_t { SolidraKernel = 0, Carve = 1 };
    enum class OperatorType : int32_t { Union = 0, Intersection = 1, Difference = 2 };

    /// A null input, or one without vertices, is an object without a mesh: the operation then makes nothing. `color1`
    /// and `color2` fill the inputs that carry no colours.
    CSGOperation(const CsgMesh* object1, const CsgMesh* object2, CSGType type, OperatorType operation, Color color1,
                 Color color2);

    /// The result, or nothing for an input without a mesh or a kernel that is not built in. A kernel that is not
    /// built in takes the next number of the process all the same; an input without a mesh takes none.
    std::optional<CsgResult> ApplyCSG();

    /// Both are read by ApplyCSG: set after construction, they choose the result but not how the inputs were read.
    CSGType CsgType() const { return csgType_; }
    void SetCsgType(CSGType type) { csgType_ = type; }
    OperatorType Operation() const { return operation_; }
    void SetOperation(OperatorType operation) { operation_ = operation; }
    /// Whose material the result is drawn with: 0 or 1 for an input, -1 for none.
    int Material() const { return materialSource_; }
    void SetMaterial(int source) { materialSource_ = source; }
    /// A union of inputs whose bounds do not overlap, whose result may fall apart into pieces.
    bool SpliteMesh() const { return spliteMesh_; }

    /// The colour of the position's nearest vertex; the earlier vertex on a tie, the first colour without vertices.
    static Color SetDiffColor(std::span<const Color> colors, std::span<const Vector3> positions, Vector3 position);
    /// The number that the next result will carry.
    static int32_t NextNumber() { return operaCounter_; }

    /// Reads both inputs into solids in the world and prepares the modeller; the constructor calls it. Without a
    /// mesh it logs "No mesh filter to get vertices from." and stops, the first solid read when only the second
    /// input lacked one.
    void build(const CsgMesh* object1, const CsgMesh* object2);

private:
    CSGType csgType_;
    OperatorType operation_;
    int materialSource_ = -1;
    std::optional<Solid> solid1_, solid2_;
    std::optional<BooleanModeller> modeller_;
    bool spliteMesh_ = false;
    Color color1_, color2_;
    // Shared by every operation of the process, as the names of the results are.
    static inline int32_t operaCounter_ = 1;
};

/// Meshes made from the modeller's results.
namespace CSGEngineObject {

/// A result solid as a mesh named "GenerateMesh": narrowed positions, the triangles (grouped piece by piece when
/// `sortMesh`) and the colours made opaque.
void GenerateMesh(const Solid& solid, bool sortMesh, TriangleMesh& mesh, std::vector<Color>& colors);
/// A mesh of raw positions and triangles, unnamed, uncoloured and in the given order.
TriangleMesh GenerateMesh2(std::span<const Vector3> positions, std::span<const int32_t> indices);

}  // namespace CSGEngineObject

}  // namespace qv::geometry
