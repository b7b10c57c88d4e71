#pragma once

#include <functional>

#include "world/joints/roles.h"
#include "world/parts/base_part.h"

namespace qv {

/// Who has taken a seat. Writing these seats or frees nobody: see seating_helper.h.
class QVBaseSeatComponent : public QVComponent {
public:
    using QVComponent::QVComponent;
    static void Describe(Schema<QVBaseSeatComponent>& s);

    /// Only scripts give it a meaning.
    Property<bool> Active{this};
    /// Whether an avatar sits on it now.
    Property<bool> HasAvatar{this};
    /// Of the avatar; 0 for nobody. It stays from the moment that the avatar gets up until its leave is applied.
    Property<int32_t> Guid{this};

    /// Names the avatar that is to sit, before it sits.
    void Reserve(int32_t avatarGuid);
    /// Nobody sits or is about to.
    void Free();
};

/// A part on which one avatar sits.
class QVBaseSeat : public QVBasePart, public WeldedSeat {
public:
    static void Describe(ClassSchema& s) { s.Base("BaseSeat", QVBaseSeatIndex); }
    /// The component of its kind that says who has taken it.
    const QVBaseSeatComponent& baseSeat() const { return SeatComponent(); }
    /// The same, to change.
    QVBaseSeatComponent& baseSeat() { return const_cast<QVBaseSeatComponent&>(SeatComponent()); }

    /// Nobody sits on it, or has only just left.
    bool isCanSeat() const { return baseSeat().Guid() == 0 && !baseSeat().HasAvatar(); }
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

/// What a seat tells the avatars, which lie above and connect once at start-up. An unset hook does nothing.
struct SeatHooks {
    static SeatHooks& Get();

    /// A seat has woken, perhaps after its avatar was given it, as when it arrives by replication.
    std::function<void(QVBaseSeat&)> woke;
    /// A seat that somebody has taken is falling asleep.
    std::function<void(QVBaseSeat&)> takenSeatAsleep;
    /// A seat has been removed while its world goes on.
    std::function<void(QVBaseSeat&)> removed;

    /// Runs a hook, if it has been set.
    static void Call(const std::function<void(QVBaseSeat&)>& hook, QVBaseSeat& seat) {
        if (hook) hook(seat);
    }
};

}  // namespace qv
