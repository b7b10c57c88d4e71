#pragma once

#include "core/object_model/component.h"

namespace qv {

/// A marker that tools carry. It has an entry in the replication layout, but no properties.
class QVDynamicFlagComponent : public QVComponent {
public:
    explicit QVDynamicFlagComponent(QVEntity& entity);
    static void Describe(Schema<QVDynamicFlagComponent>& s);
};

}  // namespace qv
