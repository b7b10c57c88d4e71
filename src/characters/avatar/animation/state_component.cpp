/*
 * Keeps the values that drive an avatar's animator and its move speed, and passes changes on.
 * Writes to State, Speed and BlendTreeRatio run through SetAndApply, which stores the value, marks
 * it for non-player avatars and refreshes the animator. MoveSpeed takes a separate path to script
 * events chosen by the current player state. Awake hands the stored values over again, because
 * they may have been set before there was an animator.
 */
#include "characters/avatar/animation/state_component.h"

#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/animation_records.h"
#include "engine/animation/animator.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

QVStateComponent::QVStateComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVStateComponent>()) {}

void QVStateComponent::Describe(Schema<QVStateComponent>& s) {
    using Self = QVStateComponent;
    using Old = legacy::StateComponent;
    s.Component("State", StateComponentIndex);
    s.Field("State", Key{0}, &Self::State)
        .Setter([](Self& self, const ActionState& value) { self.SetAndApply(self.State, value); })
        .Legacy(&Old::State);
    s.Field("Speed", Key{1}, &Self::Speed)
        .Setter([](Self& self, const float& value) { self.SetAndApply(self.Speed, value); })
        .Legacy(&Old::Speed);
    // Stored directly: ApplyToAnimator does not read this value, so there is nothing to refresh.
    s.Field("ApplyRootMotion", Key{2}, &Self::ApplyRootMotion)
        .Marks(Marking::Never)
        .Setter([](Self& self, const bool& value) { self.ApplyRootMotion.Store(value); })
        .Legacy(&Old::ApplyRootMotion);
    s.Field("BlendTreeRatio", Key{3}, &Self::BlendTreeRatio)
        .Setter([](Self& self, const float& value) { self.SetAndApply(self.BlendTreeRatio, value); })
        .Legacy(&Old::BlendTreeRatio);
    s.Field("MoveSpeed", &Self::MoveSpeed)
        .Setter([](Self& self, const float& value) { self.SetMoveSpeed(value, false); })
        .Cloned();
}

QVAvatar* QVStateComponent::Avatar() const {
    return Entity().As<QVAvatar>();
}

template <class T>
void QVStateComponent::SetAndApply(Property<T>& property, const T& value) {
    // An equal value stops here, so it is neither marked nor handed to the animator.
    if (property() == value) return;
    property.Store(value);
    const QVAvatar* avatar = Avatar();
    if (!avatar) return;
    // A player's state travels with its avatar's own stream.
    if (!avatar->PlayerCharacter.IsPlayer()) property.Mark();
    ApplyToAnimator();
}

void QVStateComponent::ApplyToAnimator() {
    const QVAvatar* avatar = Avatar();
    anim::Animator* animator = avatar ? avatar->Animator.GetAnimator() : nullptr;
    if (!Executable() || !animator) return;
    // The names cross over: Speed drives "Forward", while BlendTreeRatio drives "Speed". State is
    // not handed over here.
    animator->SetFloat("Forward", Speed());
    animator->SetFloat("Speed", BlendTreeRatio());
}

void QVStateComponent::Awake() {
    ApplyToAnimator();
    SetMoveSpeed(MoveSpeed(), false);
}

// Cuts towards zero instead of rounding: 1.239 becomes 123.9, then 123, then 1.23.
float QVStateComponent::RoundedMoveSpeed(float moveSpeed) {
    return std::trunc(moveSpeed * 100) / 100;
}

void QVStateComponent::SetMoveSpeed(float moveSpeed, bool resetMoveSpeed) {
    const float value = RoundedMoveSpeed(moveSpeed);
    // The cut value is compared, so going from 1.231 to 1.239 reports nothing.
    if (value == MoveSpeed() && !resetMoveSpeed) return;
    MoveSpeed.Store(value);
    const QVAvatar* avatar = Avatar();
    if (!avatar || avatar->IsDestroyed()) return;
    const PlayerActionStatus state = avatar->CurrPlayerState();
    if (state == PlayerActionStatus::Climbing) {
        // Only the reported speed is scaled: at a climb rate of 0.5, a stored 2 is reported as 1.
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAvatarClimbing, avatar->GetGuid(),
                                    value * avatar->Humanoid.ClimbRate());
    } else if (state == PlayerActionStatus::Ground) {
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kAvatarRunning, avatar->GetGuid(), value);
    }
}

}  // namespace qv
