#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/geometry/line.h"
#include "engine/geometry/object3d.h"
#include "engine/geometry/solid.h"

namespace qv::geometry {

/// The union, intersection and difference of two solids in world space. Construction splits and classifies both
/// operands once; each result is then composed afresh from them, in any order and as often as asked. Flat regions
/// of the inputs come out with vertices of their own, so that they keep sharp edges against the rest of the mesh.
/// The seams that cutting leaves are closed (CloseSeams), so that closed operands give closed results.
class BooleanModeller {
public:
    /// Throws std::out_of_range for an operand without positions or with a partial triangle.
    BooleanModeller(const Solid& solid1, const Solid& solid2);
    /// Without operands: every result is empty.
    BooleanModeller() = default;

    Solid GetUnion();
    Solid GetIntersection();
    /// The first solid less the second; leaves the operands as it found them.
    Solid GetDifference();

    /// The faces of the first operand with either of the first two statuses and of the second with the third.
    Solid ComposeSolid(Status status1, Status status2, Status status3);

    const Object3D& Object1() const { return *object1_; }
    const Object3D& Object2() const { return *object2_; }

    /// The lists that one composition fills.
    struct Composition {
        std::vector<SolidraVertex*> vertices;
        std::unordered_map<const SolidraVertex*, int32_t> vertexNumbers;
        std::vector<Color> colors;
        std::vector<int32_t> indices;
        std::vector<bool> cuttingSurfaces;
    };
    /// Appends the faces of the object that have either status; a vertex met again keeps its first number.
    static void GroupObjectComponents(const Object3D& object, Composition& composition, Status status1, Status status2);
    /// Gives the faces of flat regions corners of their own, shared again among faces that face the same way, and
    /// drops the positions that no triangle uses.
    static void SplitCuttingSurface(const Composition& composition, std::vector<DVector3>& positions,
                                    std::vector<int32_t>& indices, std::vector<Color>& colors);
    /// The older form of that step: the grouped positions and indices as they are, without colours or corners of
    /// their own.
    static void SplitCuttingSurface_1(const Composition& composition, std::vector<DVector3>& positions,
                                      std::vector<int32_t>& indices);

private:
    std::unique_ptr<Object3D> object1_;
    std::unique_ptr<Object3D> object2_;
    PerturbationRandom random_;
};

}  // namespace qv::geometry
