#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The joints, the connect point, the welded assembly, wheels, constant forces and explosions.
void RegisterJointClasses();

/// Gives assemblies and wheels their place in the fixed step and in a room. A second call does nothing.
void ConnectJoints();

/// Joints, connect points, welded assemblies, wheels and forces. The one line of app/modules.
Module JointsModule();

}  // namespace qv
