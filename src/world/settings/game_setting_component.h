#pragma once

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class Node;

/// The size of a room, the map's gravity and floor, and the status icons.
class QVGameSettingComponent : public QVComponent {
public:
    static constexpr Vector3 kDefaultGravity{0, 9.8f, 0};

    explicit QVGameSettingComponent(QVEntity& entity);
    static void Describe(Schema<QVGameSettingComponent>& s);

    /// These two keep their values, whatever is written or loaded.
    Property<int32_t> MinNum{this, 1};
    Property<bool> IsReconnect{this};

    /// The most players that a room takes.
    Property<int32_t> MaxNum{this, 1};
    /// What sinks below this height is removed.
    Property<int32_t> FallenPartsDestroyHeight{this, -64};
    /// With y pointing down. The zero vector stands for the default.
    Property<Vector3> Gravity{this, kDefaultGravity};
    Property<bool> IsBatteryShow{this};
    Property<bool> IsInternetShow{this};
    /// Players may join the room's voice channel.
    Property<bool> IsVoiceServiceShow{this, true};

    /// For the world's Players root.
    static Signal<int32_t /*owner*/, int32_t /*maxNum*/>& MaxNumApplied();
    /// A settings object fell asleep while the game ran: the in-game settings menu closes.
    static Signal<>& SettingsMenuClosing();

    void Awake();
    void Asleep();

    /// The box that removes what falls below the floor, while the object is awake; null otherwise.
    Node* FallenPartsDestroyTrigger() const { return fallenPartsDestroyTrigger_.Get(); }

private:
    void OnMaxNum();
    void OnFalenPartsDestroyHeight();
    void OnGravity();
    void PublishFlags();

    Handle<Node> fallenPartsDestroyTrigger_;
};

}  // namespace qv
