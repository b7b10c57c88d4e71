#pragma once

#include <string_view>

#include "engine/math/vector3.h"
#include "engine/physics/material.h"

namespace qv {

namespace physics {
class Body;
}

/// The surface of a living avatar, which neither sticks nor bounces whatever it touches.
inline constexpr physics::Material kAvatarMaterial{0, 0, 0, physics::Combine::Minimum, physics::Combine::Minimum};

namespace PhysicsConst {

inline constexpr float CCD_Rigidbody_Velocity = 9.8f;
inline constexpr float Humanoid_Rigidbody_Mass = 6.0f;
inline constexpr float Terrain_ColliderMesh_Thick = 0.1f;
inline constexpr std::string_view Temp_AnimationName = "t00";
inline constexpr std::string_view Default_AnimCtrlName = "player";
inline constexpr float AnimSceneCamera2RoleDist = 3.0f;
inline constexpr float AnimSceneCameraHeight = 1.0f;
/// The default limit of a body mover's force or torque.
inline constexpr Vector3 Body_Component_Max_Value{3.402823e38f, 3.402823e38f, 3.402823e38f};

}  // namespace PhysicsConst

namespace PhysicsHelper {

/// Gives a body, if there is one, the drag and the limits that parts, assemblies and avatars share.
void InitRigidBodyPhysicsProperty(physics::Body* body);

}  // namespace PhysicsHelper
}  // namespace qv
