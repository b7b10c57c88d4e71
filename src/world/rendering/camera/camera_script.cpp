/*
 * Turns and moves its node by the input axes while the button is held; the pitch is kept in
 * yRotation between frames, because angles read back from the node may have wrapped.
 */
#include "world/rendering/camera/camera_script.h"

#include "engine/input/input.h"
#include "engine/scene/node.h"

namespace qv {

void CameraScript::Start() {
    // Brings the angle into the signed range: 350 becomes -10 and so a pitch of 10, where a plain
    // -350 would be clamped to the lower limit.
    yRotation = -DeltaAngle(0, GetNode().LocalEulerAngles().x);
}

void CameraScript::Update() {
    if (!input::IsHeld(input::KeyCode::Mouse1)) return;
    Node& node = GetNode();
    const float yaw = node.LocalEulerAngles().y + input::Axis("Mouse X") * mouseSensitivity;
    yRotation = Clamp(yRotation + input::Axis("Mouse Y") * mouseSensitivity, lookDownLimit, lookUpLimit);
    node.SetLocalEulerAngles({-yRotation, yaw, 0});
    const Vector3 step(input::Axis("Horizontal"), 0, input::Axis("Vertical"));
    node.SetPosition(node.Position() + node.Rotation() * step * Speed);
}

}  // namespace qv
