#pragma once

#include "characters/vehicles/base_seat.h"

namespace qv {

/// Who has taken a passenger's seat; it adds nothing to what every seat keeps.
class QVSeatComponent : public QVBaseSeatComponent {
public:
    explicit QVSeatComponent(QVEntity& entity);
    static void Describe(Schema<QVSeatComponent>& s);
};

/// A passenger's seat.
class QVSeat : public QVBaseSeat {
public:
    static void Describe(ClassSchema& s) { s.Class("Seat", QVSeatIndex); }
    /// Who sits on it.
    QVSeatComponent Seat{*this};

private:
    const QVBaseSeatComponent& SeatComponent() const override { return Seat; }
};

}  // namespace qv
