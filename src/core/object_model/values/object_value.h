#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVObjectValueComponent : public QVComponent {
public:
    explicit QVObjectValueComponent(QVEntity& entity);
    static void Describe(Schema<QVObjectValueComponent>& s);

    /// An entity's GUID, or 0.
    Property<int32_t> Value{this};
};

class QVObjectValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("ObjectValue", QVObjectValueIndex); }
    QVObjectValueComponent ObjectValue{*this};
};

}  // namespace qv
