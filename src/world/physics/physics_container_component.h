#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/physics_enums.h"

namespace qv {

/// Names a physical effect. Older scenes hold it; no class has one at present.
class QVPhysicsContainerComponent : public QVComponent {
public:
    explicit QVPhysicsContainerComponent(QVEntity& entity);
    static void Describe(Schema<QVPhysicsContainerComponent>& s);

    Property<PhysicEffectType> PhysicEffect{this};
    int32_t PlayerId = 0;
};

}  // namespace qv
