#pragma once

#include "characters/vehicles/base_seat.h"

namespace qv {

class QVSeatComponent : public QVBaseSeatComponent {
public:
    explicit QVSeatComponent(QVEntity& entity);
    static void Describe(Schema<QVSeatComponent>& s);
};

/// A passenger's seat.
class QVSeat : public QVBaseSeat {
public:
    static void Describe(ClassSchema& s) { s.Class("Seat", QVSeatIndex); }
    QVSeatComponent Seat{*this};

private:
    const QVBaseSeatComponent& SeatComponent() const override { return Seat; }
};

}  // namespace qv
