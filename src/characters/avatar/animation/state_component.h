#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/enums/avatar_enums.h"

namespace qv {

class QVAvatar;

/// What the avatar's animator is told: an action state, a forward speed and a blend ratio. It also keeps the move
/// speed, which it reports to scripts while the avatar runs or climbs.
class QVStateComponent : public QVComponent {
public:
    explicit QVStateComponent(QVEntity& entity);
    static void Describe(Schema<QVStateComponent>& s);

    Property<ActionState> State{this, ActionState::Idle};
    /// Becomes the animator's "Forward".
    Property<float> Speed{this};
    /// Kept for scripts; clips never move the skeleton's root.
    Property<bool> ApplyRootMotion{this};
    /// Becomes the animator's "Speed".
    Property<float> BlendTreeRatio{this};
    /// In metres per second, cut to two decimals; never saved or sent.
    Property<float> MoveSpeed{this};
    /// Set by the player states.
    bool IsUseSynsMoveSpeed = false;

    void Awake();
    /// With `resetMoveSpeed` an unchanged speed is reported again.
    void SetMoveSpeed(float moveSpeed, bool resetMoveSpeed);
    /// Whether `SetMoveSpeed(moveSpeed, false)` would leave the speed, and tell nobody, as it is.
    bool HoldsMoveSpeed(float moveSpeed) const { return RoundedMoveSpeed(moveSpeed) == MoveSpeed(); }
    /// Hands Speed and BlendTreeRatio to the skeleton's animator, once there is one and while awake.
    void ApplyToAnimator();

private:
    static float RoundedMoveSpeed(float moveSpeed);
    /// Null when its entity is not an avatar.
    QVAvatar* Avatar() const;
    template <class T>
    void SetAndApply(Property<T>& property, const T& value);
};

}  // namespace qv
