#pragma once

namespace qv {

/// The joints, the connect point, the welded assembly, wheels, constant forces and explosions.
void RegisterJointClasses();

/// Gives assemblies and wheels their place in the fixed step and in a room. A second call does nothing.
void ConnectJoints();

}  // namespace qv
