#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVNumberValueComponent : public QVComponent {
public:
    explicit QVNumberValueComponent(QVEntity& entity);
    static void Describe(Schema<QVNumberValueComponent>& s);

    /// The value as older files hold it. A change passes on to Value.
    Property<float> OldValue{this};
    Property<double> Value{this};
};

class QVNumberValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("NumberValue", QVNumberValueIndex); }
    QVNumberValueComponent NumberValue{*this};
};

}  // namespace qv
