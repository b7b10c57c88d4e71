#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVStringValueComponent : public QVComponent {
public:
    explicit QVStringValueComponent(QVEntity& entity);
    static void Describe(Schema<QVStringValueComponent>& s);

    Property<std::optional<std::string>> Value{this, ""};
};

class QVStringValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("StringValue", QVStringValueIndex); }
    QVStringValueComponent StringValue{*this};
};

}  // namespace qv
