/*
 * Pairs an entity with the one component that holds its boolean; the component is a member, built
 * with its entity and destroyed with it.
 */
#pragma once

#include "core/object_model/values/value.h"

namespace qv {

class QVBoolValueComponent : public QVComponent {
public:
    explicit QVBoolValueComponent(QVEntity& entity);
    static void Describe(Schema<QVBoolValueComponent>& s);

    Property<bool> Value{this};
};

class QVBoolValue : public QVValue {
public:
    static void Describe(ClassSchema& s) { s.Class("BoolValue", QVBoolValueIndex); }
    QVBoolValueComponent BoolValue{*this};
};

}  // namespace qv
