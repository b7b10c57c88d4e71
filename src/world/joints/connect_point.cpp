/*
 * Keeps a connect point's joint as a handle to its entity, and lets older scene records be read.
 */
#include "world/joints/connect_point.h"

#include "core/scene_format/legacy/joint_records.h"
#include "world/joints/joint.h"

namespace qv {

QVJointComponent* QVConnectPointComponent::GetConnectJoint() const {
    QVJoint* joint = connectJoint_.Get();
    return joint ? &joint->GetJoint() : nullptr;
}

void QVConnectPointComponent::SetConnnectJoint(QVJointComponent* joint) {
    connectJoint_ = joint ? joint->Entity().As<QVJoint>() : nullptr;
}

bool QVConnectPoint::IComponentToQVComponent(const legacy::Record& record) {
    // The base class is asked first, and the empty record is tried only if it declines.
    return QVBasePrimitive::IComponentToQVComponent(record) || record.As<legacy::ConnectPointComponent>();
}

}  // namespace qv
