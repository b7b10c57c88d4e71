#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/part_enums.h"

namespace qv {

class QVBasePart;

/// The built-in shape of a base part.
class QVMeshComponent : public QVComponent {
public:
    explicit QVMeshComponent(QVBasePart& part);
    static void Describe(Schema<QVMeshComponent>& s);

    Property<MeshTypes> UseType{this};

    /// UseType, or the cube for a number that names no shape.
    MeshTypes Shape() const;
    /// Asks for the shape's mesh, and hands it to the part when it arrives.
    void Awake();
};

}  // namespace qv
