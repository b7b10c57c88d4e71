#pragma once

namespace qv {

/// The joints, the connect point and the welded assembly.
void RegisterJointClasses();

/// Gives assemblies their place in the fixed step and in a room. A second call does nothing.
void ConnectJoints();

}  // namespace qv
