#pragma once

namespace qv {

class QVCameraComponent;
class QVSceneInfo;

/// If the camera looks through the eyes of the local player's avatar, turns that avatar to face where it looks.
void HandleTheFirstPerson(const QVCameraComponent& camera, QVSceneInfo& subject);

}  // namespace qv
