/*
 * Registers names and notes for object fields with the script API. Two constant tables pair names
 * with enum values, and `BindPartNames` ties each to the `UseType` of its own class, then adds
 * what two other fields hold and how a third reads. The tables are set up with the program's other
 * namespace-level objects, so the call belongs after start-up.
 */
#include "core/scene_format/enums/part_enums.h"
#include "scripting/api/script_api.h"
#include "world/parts/script_functions/script_functions.h"

namespace qv {
namespace {

const NameTable kShapes = NameTable::Of<MeshTypes>(
    "Shapes", "The `UseType` of a part: the shape of its mesh and collider, fitted to its `Size`.",
    {
        {"Cube", MeshTypes::Cube, "a box"},
        {"Sphere", MeshTypes::Sphere, "a ball as wide as the smallest side"},
        {"Capsule", MeshTypes::Capsule, "a cylinder with round ends, along y"},
        {"Cylinder", MeshTypes::Cylinder, "along y"},
        {"Cone", MeshTypes::Cone, "its point up"},
        {"Ladder", MeshTypes::Ladder, "rungs that avatars climb, facing z"},
        {"Triangle", MeshTypes::Triangle, "a wedge, a ramp that rises toward +z"},
        {"CircularCone", MeshTypes::CircularCone, "a cone with a round base"},
        {"Annulus", MeshTypes::Annulus, "a flat ring"},
    });

// The first nine names match those of `kShapes`, but the values belong to another enum, so one
// table can't serve both. `FileMesh` exists only here.
const NameTable kSpecialShapes = NameTable::Of<SpecialMeshType>(
    "Special mesh shapes", "The `UseType` of a special mesh, which gives its parent part another look.",
    {
        {"Cube", SpecialMeshType::Cube},
        {"Sphere", SpecialMeshType::Sphere},
        {"Capsule", SpecialMeshType::Capsule},
        {"Cylinder", SpecialMeshType::Cylinder},
        {"Cone", SpecialMeshType::Cone},
        {"Ladder", SpecialMeshType::Ladder},
        {"Triangle", SpecialMeshType::Triangle},
        {"CircularCone", SpecialMeshType::CircularCone},
        {"Annulus", SpecialMeshType::Annulus},
        {"FileMesh", SpecialMeshType::FileMesh, "the mesh of its `MeshId`"},
    });

}  // namespace

void BindPartNames(ScriptApi& api) {
    api.Objects(QVScenePrimitiveIndex).Names("UseType", kShapes);
    api.Objects(QVSpecialMeshIndex).Names("UseType", kSpecialShapes);
    api.Objects(QVWorkSpaceIndex).HoldsObject("CurCamera");
    api.Objects(QVModelIndex).HoldsObject("Subject");
    // The scale runs against the field's name: a part at 0.25 is closer to invisible than to
    // opaque.
    api.Objects(QVObjectIndex).Describe("Transparency", "1 opaque, 0 invisible");
}

}  // namespace qv
