/*
 * Registers the room, gravity and floor settings, and applies them while the settings object is
 * awake. Awake runs the same handlers as a change to a field; they copy values into the
 * process-wide `map` and then act on them: the player limit is signalled, the trigger box is moved
 * and physics gets its gravity. Asleep takes the box away, and the next Awake builds a new one.
 */
#include "world/settings/game_setting_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/setting_records.h"
#include "engine/physics/settings.h"
#include "engine/scene/node.h"
#include "world/settings/fallen_parts_destroy.h"
#include "world/settings/game_setting_service.h"

namespace qv {

QVGameSettingComponent::QVGameSettingComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVGameSettingComponent>()) {}

void QVGameSettingComponent::Describe(Schema<QVGameSettingComponent>& s) {
    using Self = QVGameSettingComponent;
    using Old = legacy::GameSettingComponent;
    // A setter that drops what it is given. It holds MinNum at 1 and IsReconnect at false.
    const auto ignore = [](Self&, auto) {};
    s.Component("GameSetting", GameSettingComponentIndex);
    s.Field("MinNum", Key{0}, &Self::MinNum).Setter(ignore).Marks(Marking::Never).ReadOnly();
    s.Field("MaxNum", Key{1}, &Self::MaxNum).Apply(&Self::OnMaxNum).ReadOnly().Legacy(&Old::maxNum);
    s.Field("FallenPartsDestroyHeight", Key{2}, &Self::FallenPartsDestroyHeight)
        .Apply(&Self::OnFalenPartsDestroyHeight)
        .ReadOnly()
        .Legacy(&Old::FalenPartsDestroyHeight);
    s.Field("Gravity", Key{3}, &Self::Gravity).Apply(&Self::OnGravity).Legacy(&Old::Gravity);
    s.Field("IsReconnect", Key{4}, &Self::IsReconnect).Setter(ignore).Marks(Marking::Never);
    s.Field("IsBatteryShow", Key{5}, &Self::IsBatteryShow).Apply(&Self::PublishFlags).Legacy(&Old::IsBatteryShow);
    s.Field("IsInternetShow", Key{6}, &Self::IsInternetShow).Apply(&Self::PublishFlags).Legacy(&Old::IsInternetShow);
    s.Field("IsVoiceServiceShow", Key{7}, &Self::IsVoiceServiceShow).ReadOnly();
}

void QVGameSettingComponent::Awake() {
    OnMaxNum();
    OnFalenPartsDestroyHeight();
    OnGravity();
    PublishFlags();
}

void QVGameSettingComponent::Asleep() {
    // The handle is emptied before the node is destroyed, so a second Asleep finds null and
    // neither destroys nor signals again.
    if (Node* trigger = std::exchange(fallenPartsDestroyTrigger_, {}).Get()) {
        trigger->DestroyImmediate();
        SettingsMenuClosing().Emit();
    }
}

// One signal for the whole process, made on first use, so a listener can connect before any
// settings object exists.
Signal<>& QVGameSettingComponent::SettingsMenuClosing() {
    static Signal<> signal;
    return signal;
}

Signal<int32_t, int32_t>& QVGameSettingComponent::MaxNumApplied() {
    static Signal<int32_t, int32_t> signal;
    return signal;
}

void QVGameSettingComponent::OnMaxNum() {
    // MinNum has no handler of its own and is copied along with MaxNum.
    QVGameSettingService::map.playerMinNum = MinNum();
    QVGameSettingService::map.playerMaxNum = MaxNum();
    MaxNumApplied().Emit(Owner(), MaxNum());
}

void QVGameSettingComponent::OnFalenPartsDestroyHeight() {
    QVGameSettingService::map.FalenPartsDestroyHeight = FallenPartsDestroyHeight();
    // The box is made once; later changes of the height only move it.
    if (!fallenPartsDestroyTrigger_) fallenPartsDestroyTrigger_ = FallenPartsDestroy::CreateTrigger(Owner());
    FallenPartsDestroy::PlaceTrigger(*fallenPartsDestroyTrigger_.Get(), static_cast<float>(FallenPartsDestroyHeight()));
}

void QVGameSettingComponent::OnGravity() {
    // The default is stored in the property itself, so the lines below, and later readers, get it
    // in place of zero.
    if (Approximately(Gravity(), Vector3{})) Gravity.Store(kDefaultGravity);
    // The setting counts down as positive and physics counts up, so y changes sign: (0, 9.8, 0) is
    // applied as (0, -9.8, 0).
    const Vector3 applied{Gravity().x, -Gravity().y, Gravity().z};
    QVGameSettingService::map.physicsGravity = applied;
    physics::SetGravity(applied);
}

void QVGameSettingComponent::PublishFlags() {
    QVGameSettingService::map.isReconnect = IsReconnect();
    QVGameSettingService::map.isBatteryShow = IsBatteryShow();
    QVGameSettingService::map.isInternetShow = IsInternetShow();
}

}  // namespace qv
