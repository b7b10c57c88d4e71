#pragma once

#include "core/object_model/placed/base_primitive.h"

namespace qv {

/// Marks a point on the object that it hangs under. It has nothing but its transform.
class QVConnectPoint : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("ConnectPoint", QVConnectPointIndex); }
    /// Older scenes hold an empty record for it.
    bool IComponentToQVComponent(const legacy::Record& record) override;
};

}  // namespace qv
