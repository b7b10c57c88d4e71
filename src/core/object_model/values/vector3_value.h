#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVVector3ValueComponent : public QVComponent {
public:
    explicit QVVector3ValueComponent(QVEntity& entity);
    static void Describe(Schema<QVVector3ValueComponent>& s);

    Property<Vector3> Value{this};
};

class QVVector3Value : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("Vector3Value", QVVector3ValueIndex); }
    QVVector3ValueComponent Vector3Value{*this};
};

}  // namespace qv
