#pragma once

#include "world/joints/roles.h"
#include "world/parts/base_part.h"

namespace qv {

class QVAvatar;

/// Who has taken a seat. Writing these seats or frees nobody: see seating_helper.h.
class QVBaseSeatComponent : public QVComponent {
public:
    using QVComponent::QVComponent;
    static void Describe(Schema<QVBaseSeatComponent>& s);

    /// Only scripts give it a meaning.
    Property<bool> Active{this};
    Property<bool> HasAvatar{this};
    /// Of the avatar; 0 for nobody. It stays from the moment that the avatar gets up until its leave is applied.
    Property<int32_t> Guid{this};

    void Reserve(int32_t avatarGuid);
    void Free();
};

/// A part on which one avatar sits.
class QVBaseSeat : public QVBasePart, public WeldedSeat {
public:
    static void Describe(ClassSchema& s) { s.Base("BaseSeat", QVBaseSeatIndex); }
    const QVBaseSeatComponent& baseSeat() const { return SeatComponent(); }
    QVBaseSeatComponent& baseSeat() { return const_cast<QVBaseSeatComponent&>(SeatComponent()); }

    /// Nobody sits on it, or has only just left.
    bool isCanSeat() const { return baseSeat().Guid() == 0 && !baseSeat().HasAvatar(); }
    /// The avatar that its Guid names, or null.
    QVAvatar* Occupant() const;
    /// Its assembly's body or else its own. With `add`, that is made if it is missing.
    physics::Body* VehicleBody(bool add);

    void Awake() override;
    void Asleep() override;
    void OnRemove() override;
    bool IsConnectTarget() const override { return true; }
    bool IsOccupiedSeat() const override { return baseSeat().HasAvatar(); }
    int32_t OccupantGuid() const override { return baseSeat().Guid(); }

private:
    virtual const QVBaseSeatComponent& SeatComponent() const = 0;
};

}  // namespace qv
