#pragma once

#include <cstdint>

namespace qv {

class QVSplitJoint;
class QVSplitParent;

/// Why a weld goes.
enum class DeleJointType : int32_t {
    DeleJoint,      ///< It was removed.
    DeleParent,     ///< It left its parent.
    DeleTarget,     ///< It aims at something else.
    DistableJoint,  ///< It, or its target, fell asleep.
};

/// A weld that goes, by the GUIDs of what it held together.
struct SplitJointInfo {
    int32_t splitParentGuid = 0;
    int32_t parentGuid = 0;
    int32_t tarGuid = 0;
    DeleJointType type = DeleJointType::DeleJoint;
    int32_t jointGuid = 0;
    /// The weld's SplitTreeGuid.
    int32_t homeGuid = 0;
    bool isCreateByServer = false;
};

/// Keeps the assemblies in step with the graph of parts and welds.
///
/// Membership is not replicated. Server and clients arrive at the same assemblies, under the same GUIDs, only because
/// they take these steps in the same order, over lists that are in the same order.
namespace SplitJointHelper {

/// Puts the weld's two parts into one assembly. False when its target is not an awake part.
bool SetSplitTree(QVSplitJoint& weld);

/// Takes a weld out of the graph, and splits its assembly if nothing else holds the two sides together.
void DestroySplitJoint(const SplitJointInfo& info, int32_t owner);

/// Makes the assembly for a new weld ahead of its waking. Null unless both its parts are unwelded.
QVSplitParent* CreateSplitJointParent(QVSplitJoint& weld);

}  // namespace SplitJointHelper
}  // namespace qv
