#pragma once

#include "core/object_model/guid_helper.h"
#include "world/joints/joints_module.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/part.h"

namespace qv::test {

/// Welds two awake parts of the server world, and builds their assembly at once.
inline void Weld(QVPart& part, const QVPart& target) {
    RegisterJointClasses();
    auto& weld = MakeEntity<QVSplitJoint>(SERVER_OWNER);
    weld.joint.ConnectedTarget.Set(target.GetGuid());
    weld.joint.SplitTreeGuid.Set(GuidHelper::CreateGuid());
    weld.EnterWorld();
    weld.SetParent(&part);
    QVSplitParent::ExecuteSplitTree(SERVER_OWNER);
}

}  // namespace qv::test
