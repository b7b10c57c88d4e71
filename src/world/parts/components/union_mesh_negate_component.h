#pragma once

#include <string>

#include "core/object_model/class_index.h"
#include "core/object_model/component.h"
#include "engine/math/vector3.h"

namespace qv {

/// Whether a part stands for the volume that a union cuts away, and what it was like before. Its entity is a
/// QVScenePrimitive, which makes it on first use: only negative parts keep anything in it.
class QVUnionMeshNegateComponent : public QVComponent {
public:
    explicit QVUnionMeshNegateComponent(QVEntity& part);
    static void Describe(Schema<QVUnionMeshNegateComponent>& s);

    Property<std::string> OldEntityName{this};
    Property<Vector3> OldMaterialColor{this};
    Property<float> OldMaterialTransparency{this};
    /// Not saved, nor is UseVertexColor.
    Property<int16_t> OldClassNameIndex{this, NoEntityIndex};
    /// While it is set, scripts and the editor take the part for a negate operation.
    Property<bool> Enable{this};
    Property<bool> UseVertexColor{this};

private:
    void OnEnable();
};

}  // namespace qv
