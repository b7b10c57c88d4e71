#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVIntValueComponent : public QVComponent {
public:
    explicit QVIntValueComponent(QVEntity& entity);
    static void Describe(Schema<QVIntValueComponent>& s);

    Property<int32_t> Value{this};
};

class QVIntValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("IntValue", QVIntValueIndex); }
    QVIntValueComponent IntValue{*this};
};

}  // namespace qv
