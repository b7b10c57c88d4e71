#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVColor3ValueComponent : public QVComponent {
public:
    explicit QVColor3ValueComponent(QVEntity& entity);
    static void Describe(Schema<QVColor3ValueComponent>& s);

    /// Red, green and blue, each from 0 to 1.
    Property<Vector3> Value{this};
};

/// A colour that a map keeps in its scene tree.
class QVColor3Value : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("Color3Value", QVColor3ValueIndex); }
    QVColor3ValueComponent Color3Value{*this};
};

}  // namespace qv
