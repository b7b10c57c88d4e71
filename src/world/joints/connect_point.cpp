#include "world/joints/connect_point.h"

#include "core/scene_format/legacy/joint_records.h"

namespace qv {

bool QVConnectPoint::IComponentToQVComponent(const legacy::Record& record) {
    return QVBasePrimitive::IComponentToQVComponent(record) || record.As<legacy::ConnectPointComponent>();
}

}  // namespace qv
