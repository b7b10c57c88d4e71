#pragma once

#include "core/object_model/component.h"
#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class SphereCollider;
}

class PySyncNeedSyncData;
class QVAvatar;
class QVBaseSeat;

/// Which seat an avatar sits on.
class QVVehicleStateComponent : public QVComponent {
public:
    explicit QVVehicleStateComponent(QVAvatar& avatar);
    static void Describe(Schema<QVVehicleStateComponent>& s);

    /// Setting it sits the avatar down, moves it over or, with 0, gets it up. The same seat again fastens it anew.
    Property<int32_t> SeatGuid{this};

    /// A driver's touching trigger, which the room server widens with the vehicle's speed, and its radius at rest.
    Handle<physics::SphereCollider> TriggerCollider;
    float SphereRadius = 0;

    /// Seconds after getting up before a touch may seat the avatar again.
    static constexpr double kResitInterval = 2;

    /// The seat that SeatGuid names, or null.
    QVBaseSeat* Seat() const;
    /// The physics synchronisation of the seat's body, which is its assembly's when it is welded; null without one.
    PySyncNeedSyncData* GetSeatNetComponent() const;
    /// The re-sit interval has passed since the avatar last got up.
    bool CheckTime() const;
    /// The avatar gets up now, as far as the re-sit interval goes.
    void RefreshLeaveTime();

    void Awake();
    void FixedUpdate();

private:
    QVAvatar& Avatar() const;
    void SetSeatGuid(int32_t seatGuid);

    /// Game time of the last getting up; none yet.
    double leaveTime_ = -kResitInterval;
};

}  // namespace qv
