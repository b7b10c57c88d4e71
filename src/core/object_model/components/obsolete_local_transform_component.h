#pragma once

#include "core/object_model/component.h"
#include "engine/math/quaternion.h"

namespace qv {

/// An earlier transform that only stored its values. No entity class has one any more.
class QVObsoleteLocalTransformComponent : public QVComponent {
public:
    explicit QVObsoleteLocalTransformComponent(QVEntity& entity);
    static void Describe(Schema<QVObsoleteLocalTransformComponent>& s);

    Property<Vector3> Position{this};
    Property<Vector3> Scale{this};
    Property<Quaternion> Rotation{this};
};

}  // namespace qv
