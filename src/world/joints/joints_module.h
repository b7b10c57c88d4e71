#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The joints, the connect point and the welded assembly.
void RegisterJointClasses();

/// Gives assemblies their place in the fixed step and in a room. A second call does nothing.
void ConnectJoints();

/// Joints, connect points and welded assemblies. The one line of app/modules.
Module JointsModule();

}  // namespace qv
