#pragma once

#include "core/object_model/placed/base_primitive.h"
#include "engine/scene/handle.h"

namespace qv {

class QVJoint;
class QVJointComponent;

/// The joint that is fixed at a connect point, if one is. It is kept for the running program alone: files, peers and
/// copies know nothing of it.
class QVConnectPointComponent {
public:
    /// Null when none was given, or once that joint has gone.
    QVJointComponent* GetConnectJoint() const;
    void SetConnnectJoint(QVJointComponent* joint);

private:
    Handle<QVJoint> connectJoint_;
};

/// Marks a point on the object that it hangs under. It has nothing but its transform.
class QVConnectPoint : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("ConnectPoint", QVConnectPointIndex); }
    /// Older scenes hold an empty record for it.
    bool IComponentToQVComponent(const legacy::Record& record) override;

    QVConnectPointComponent ConnectPoint;
};

}  // namespace qv
