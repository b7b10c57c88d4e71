#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// Groups the objects of a full-body suit. Unlike a garment it does nothing to an avatar.
class QVSpecialsuit : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("Specialsuit", QVSpecialsuitIndex); }
};

}  // namespace qv
