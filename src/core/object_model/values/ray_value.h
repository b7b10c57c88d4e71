#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVRayValueComponent : public QVComponent {
public:
    explicit QVRayValueComponent(QVEntity& entity);
    static void Describe(Schema<QVRayValueComponent>& s);

    Property<Vector3> Origin{this};
    Property<Vector3> Direction{this};
};

class QVRayValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("RayValue", QVRayValueIndex); }
    QVRayValueComponent RayValue{*this};
};

}  // namespace qv
