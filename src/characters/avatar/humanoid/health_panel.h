#pragma once

namespace qv {

/// The name plate and health bar over an avatar, which shows what the humanoid holds and goes when it is destroyed.
class HealthPanel {
public:
    virtual ~HealthPanel() = default;

    /// Follows the avatar and faces the camera. Once a frame.
    virtual void OnUpdate() = 0;
    /// The avatar has died.
    virtual void Hide() = 0;

    // One of the humanoid's properties has changed.
    virtual void UpdateHealth() = 0;
    virtual void UpdateMaxDistance() = 0;
    virtual void UpdateShowName() = 0;
    virtual void SetName() = 0;
};

}  // namespace qv
