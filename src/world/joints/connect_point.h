#pragma once

#include "core/object_model/placed/base_primitive.h"

namespace qv {

/// Marks a point on the object that it hangs under. It has nothing but its transform.
class QVConnectPoint : public QVBasePrimitive {
public:
    /// Older scenes hold an empty record for it.
    bool IComponentToQVComponent(const legacy::Record& record) override;
};

}  // namespace qv
