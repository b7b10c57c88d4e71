#pragma once

#include "core/object_model/component.h"

namespace qv {

/// A part's volume. It has an entry in the replication layout, but stores nothing.
class QVMeshPhysicComponent : public QVComponent {
public:
    explicit QVMeshPhysicComponent(QVEntity& entity);
    static void Describe(Schema<QVMeshPhysicComponent>& s);

    /// In cubic metres, as scaled.
    float SumVol = 0;
};

}  // namespace qv
